// One fuzzing step shared by the libFuzzer target and the seed-replay test:
// a byte buffer as a 3DM file, shown as meshes (stored meshes ignored, so
// that every brep, surface and extrusion goes through the mesher).
#pragma once

#include <cstddef>
#include <cstdint>

// Returns true when the file was read. Never throws.
bool VelFuzzDisplayMeshes(const std::uint8_t* data, std::size_t size);
