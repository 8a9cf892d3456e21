// One fuzzing step shared by the libFuzzer target and the seed-replay test:
// read a byte buffer as a point text file.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte picks the layout (-1 to 8, the ends being refused layouts), the
// second the delimiter set (one bit per character of ",; \t|:\"/"); the rest is
// the file. Returns true when the bytes were read as a point file. Never throws.
bool VelFuzzPointText(const std::uint8_t* data, std::size_t size);
