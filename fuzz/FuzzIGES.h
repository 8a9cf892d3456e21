// One fuzzing step shared by the libFuzzer target and the seed-replay test:
// convert a byte buffer as an IGES file into a 3DM file.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns true when IGESTo3DM converted every entry. Never throws; any crash,
// leak, hang or undefined behaviour inside is what the fuzzer looks for.
bool VelFuzzIGES(const std::uint8_t* data, std::size_t size);
