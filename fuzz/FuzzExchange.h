// One fuzzing step shared by the libFuzzer target and the seed-replay test:
// read a byte buffer as a STEP or IGES file into a model of breps.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns true when the buffer read into a model. Never throws; any crash,
// leak, hang or undefined behaviour inside is what the fuzzer looks for.
bool VelFuzzExchange(const std::uint8_t* data, std::size_t size);
