#pragma once
// zlib streams as PRC sections use them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PRCBitWriter.h"

namespace prc {

// Compresses `data` into one complete zlib stream (libdeflate, whole buffer: several
// times faster than zlib at a like size), on two cores from 1 MB up. Levels 1 to 12.
// False only on failure.
bool Deflate(const uint8_t* data, size_t size, Bytes& out, int level = 6);

// Inflates one zlib stream of `size` bytes. Fails with a text on corrupt data or when
// the result would exceed `maxOut` bytes.
bool Inflate(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>& out, std::string& error);

}  // namespace prc
