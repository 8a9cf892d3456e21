#pragma once
// Writes a model file of the stand-in as a PRC file (one file structure).

#include "A3DLibAPI.h"
#include "A3DModel.h"

#include <string>

namespace a3d {

struct ExportSettings {
  bool fixedUuids = false;
};

A3DStatus ExportPrc(const Registry& registry, const ModelFile& model, const std::string& path,
                    const ExportSettings& settings, A3DWriteStats& stats);

}  // namespace a3d
