// One fuzzing step shared by the libFuzzer target and the seed-replay test: PRC
// bytes through the reader and the document's triangles and poster.
#pragma once

#include <cstddef>
#include <cstdint>

// The input is read twice: as a whole PRC file, and as the plain (uncompressed)
// tessellation section of a small valid PRC file made by the 3D library stand-in,
// so that the fuzzer reaches the tessellation decoder behind zlib's checksum.
// Returns true when the second reading decodes.
bool VelFuzzPrc(const std::uint8_t* data, std::size_t size);
