// velio: converts between the formats of the VelIO80 library.
#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App app{"velio - converts between 3DM, IGES, STL, OBJ, DXF, RP and point text files"};
  app.set_version_flag("--version", "velio 8.0.0 (VelIO80)");
  CLI11_PARSE(app, argc, argv);
  std::puts(app.help().c_str());
  return 0;
}
