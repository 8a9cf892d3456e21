// One fuzzing step shared by the libFuzzer target and the seed-replay test:
// read a byte buffer as an RP file with the toolkit's container parser.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns true when the bytes decode as an unprotected RP file. Every stage of
// the reader is also run on its own (header, decryption with a fixed key,
// inflating the payload as it stands, the STL record reader), so the fuzzer
// reaches the stages behind the checksum and the authentication tag.
bool VelFuzzRP(const std::uint8_t* data, std::size_t size);
