// Fuzzing steps shared by the libFuzzer targets and the seed-replay test: read a
// byte buffer as an STL or an OBJ file with every reader form, then write what
// was read.
#pragma once

#include <cstddef>
#include <cstdint>

// Return true when the list reader accepted the bytes. Never throw; any crash,
// leak, hang or undefined behaviour inside is what the fuzzer looks for.
bool VelFuzzSTL(const std::uint8_t* data, std::size_t size);
bool VelFuzzOBJ(const std::uint8_t* data, std::size_t size);
