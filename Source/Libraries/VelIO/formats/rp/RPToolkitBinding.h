// The binding to the RP toolkit: loaded by name for each call and released
// again, its two entry points looked up by name.
#pragma once

#include <array>
#include <cstddef>

namespace velrp {

constexpr char kToolkitName[] = "RPToolkit.dll";
constexpr size_t kMessageSize = 256;
// The toolkit's (or the binding's) message; always terminated inside the buffer.
using Message = std::array<char, kMessageSize>;

// 1 when the toolkit answered: `fits` is then its answer for `password`.
// 0 when the toolkit or its entry point is missing, with the message set.
int CheckPassword(const char* rpFile, const char* password, int& fits, Message& message);

// The toolkit's ConvertFile: nonzero when the destination was written; on 0
// the message holds the toolkit's or the binding's text.
int ConvertFile(const char* source, const char* destination, const char* sourcePassword,
                const char* destinationPassword, Message& message);

}  // namespace velrp
