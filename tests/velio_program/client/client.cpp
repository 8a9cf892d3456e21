// Reads the meshes of a 3DM file and writes them as one binary STL file.
#include <VelIO80.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  ON_ClassArray<ON_Mesh> meshes;
  if (!Vel3DM::_3DMToMesh(argv[1], meshes)) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(Vel3DM::GetError()));
    return 1;
  }
  if (!VelSTL::MeshToSTL(meshes, argv[2], 1)) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(VelSTL::GetError()));
    return 1;
  }
  std::printf("%d meshes\n", meshes.Count());
  return 0;
}
