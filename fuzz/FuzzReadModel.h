// One fuzzing step shared by the libFuzzer target and the seed-replay test:
// read a byte buffer as a 3DM file into an ONX_Model.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns true when ONX_Model::Read accepted the bytes. Never throws; any crash,
// leak or undefined behaviour inside is what the fuzzer looks for.
bool VelFuzzReadModel(const std::uint8_t* data, std::size_t size);
