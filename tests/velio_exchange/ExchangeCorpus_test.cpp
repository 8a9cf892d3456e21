// Every STEP and IGES file of the corpus read exactly, held against Open
// CASCADE's own reading and transfer of the same file: the faces, the area
// and the box of our breps (rebuilt as shapes) against those of its shape, in
// millimetres whatever unit the file is in. A table of each file is printed.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <UnitsMethods.hxx>
#include <XSControl_Reader.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "OcctBrep.h"
#include "TestFiles.h"
#include "XdeReader.h"

namespace {

namespace fs = std::filesystem;

// What Open CASCADE itself makes of the file, in millimetres.
struct OcctShape {
  bool read = false;
  int faces = 0;
  double area = 0.0;
  Bnd_Box box;
};

OcctShape ReadWithOcct(const fs::path& file, velocct::ExchangeKind kind) {
  OcctShape s;
  std::unique_ptr<XSControl_Reader> reader;
  if (kind == velocct::ExchangeKind::Step)
    reader = std::make_unique<STEPControl_Reader>();
  else
    reader = std::make_unique<IGESControl_Reader>();
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  UnitsMethods::SetCasCadeLengthUnit(1.0, UnitsMethods_LengthUnit_Millimeter);
  if (reader->ReadFile(file.c_str()) != IFSelect_RetDone) return s;
  reader->TransferRoots();
  const TopoDS_Shape shape = reader->OneShape();
  if (shape.IsNull()) return s;
  s.read = true;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) ++s.faces;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props, 1e-7);
  s.area = props.Mass();
  BRepBndLib::AddOptimal(shape, s.box, Standard_False, Standard_False);
  return s;
}

// The faces, area and box of the model's breps, each rebuilt as a shape, in millimetres.
struct ModelShape {
  int faces = 0;
  int unbuilt = 0;  // breps that did not rebuild
  std::string why;  // the first one's reason
  double area = 0.0;
  Bnd_Box box;
};

ModelShape MeasureModel(const ONX_Model& model) {
  ModelShape m;
  const double mm = ON::UnitScale(model.m_settings.m_ModelUnitsAndTolerances.m_unit_system, ON::millimeters);
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Brep* brep = ON_Brep::Cast(model.m_object_table[i].m_object);
    if (!brep) continue;
    m.faces += brep->m_F.Count();
    TopoDS_Shape shape;
    std::string why;
    if (!velocct::BuildShape(*brep, 1e-7, shape, &why)) {
      if (m.unbuilt++ == 0) m.why = why;
      continue;
    }
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-7);
    m.area += props.Mass() * mm * mm;
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
    if (!box.IsVoid()) {
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      m.box.Update(x0 * mm, y0 * mm, z0 * mm, x1 * mm, y1 * mm, z1 * mm);
    }
  }
  return m;
}

double Diagonal(const Bnd_Box& b) { return b.IsVoid() ? 0.0 : std::sqrt(b.SquareExtent()); }

// The largest distance between the boxes' corresponding sides (infinite when one is empty).
double BoxDifference(const Bnd_Box& a, const Bnd_Box& b) {
  if (a.IsVoid() || b.IsVoid()) return HUGE_VAL;
  double a0[3], a1[3], b0[3], b1[3];
  a.Get(a0[0], a0[1], a0[2], a1[0], a1[1], a1[2]);
  b.Get(b0[0], b0[1], b0[2], b1[0], b1[1], b1[2]);
  double d = 0.0;
  for (int k = 0; k < 3; ++k) d = std::max({d, std::abs(a0[k] - b0[k]), std::abs(a1[k] - b1[k])});
  return d;
}

// Files the conversion does not yet carry exactly, and what goes wrong; each
// must still fall short, so that the list only shrinks.
const std::map<std::string, const char*> kKnownGaps = {
    {"OCC8842_cylinder_Ideas.igs", "a trim moved onto the cylinder's NURBS form runs off it"},
    {"PRO19800.igs", "a trim moved onto the surface's NURBS form runs off it"},
    {"PRO20358-X28.igs", "a face's trims enclose less than its own"},
    {"OCC131-6.igs", "a face's box reaches past the face"},
    {"pythonocc-demos__splinecage.stp", "a face's box reaches past the face"},
};

class ExchangeCorpus : public testing::TestWithParam<const char*> {};

TEST_P(ExchangeCorpus, BrepsHoldOpenCascadesFacesAreaAndBox) {
  VEL_REQUIRE_CORPUS();
  const std::vector<fs::path> files = veltest::CorpusFiles(GetParam(), {".step", ".stp", ".igs", ".iges"});
  ASSERT_FALSE(files.empty());
  std::printf("%-52s %6s %6s %6s %5s %10s %8s\n", "file", "faces", "failed", "solids", "breps", "area", "seconds");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const velocct::ExchangeKind kind = velocct::KindOfFile(file.c_str());
    ASSERT_NE(kind, velocct::ExchangeKind::Unknown);
    ONX_Model model;
    VelExchangeReport report;
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    const bool read = velocct::ReadExchangeModel(file.c_str(), kind, 600.0, model, report, why);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    OcctShape occt;
    ModelShape ours;
    try {
      occt = ReadWithOcct(file, kind);
      ours = MeasureModel(model);
    } catch (const Standard_Failure& e) {
      ADD_FAILURE() << "Open CASCADE failed: " << e.DynamicType()->Name() << " " << e.GetMessageString();
      continue;
    }
    if (!read || model.m_object_table.Count() == 0) {
      // Nothing ours: then nothing of Open CASCADE's either, and a reason.
      std::printf("%-52s nothing read: %s\n", file.filename().c_str(), why.c_str());
      EXPECT_EQ(occt.faces, 0) << why;
      continue;
    }
    const double ratio = occt.area > 0.0 ? ours.area / occt.area : 0.0;
    std::printf("%-52s %6d %6d %6d %5d %10.6f %8.2f\n", file.filename().c_str(), report.faces, report.failedFaces,
                report.solids, report.breps, ratio, seconds);
    ASSERT_TRUE(occt.read);
    // Every face of Open CASCADE's shape is ours or named as left out.
    EXPECT_EQ(report.faces, occt.faces);
    EXPECT_EQ(ours.faces + report.failedFaces, occt.faces);
    EXPECT_EQ(static_cast<int>(report.failures.size()), report.failedFaces);
    // Where every face converted: the same area and box, each brep usable.
    std::string gap;
    if (ours.unbuilt > 0) {
      gap = std::to_string(ours.unbuilt) + " breps not usable (" + ours.why + ")";
    } else if (report.failedFaces == 0 && occt.area > 0.0) {
      const double off = BoxDifference(ours.box, occt.box);
      if (std::abs(ratio - 1.0) > 1e-3)
        gap = "area " + std::to_string(ours.area) + " mm2 against " + std::to_string(occt.area);
      else if (off > 1e-3 * Diagonal(occt.box))
        gap = "box off by " + std::to_string(off) + " mm of a diagonal of " + std::to_string(Diagonal(occt.box));
    }
    const auto known = kKnownGaps.find(file.filename().string());
    if (known == kKnownGaps.end()) {
      EXPECT_TRUE(gap.empty()) << gap;
    } else {
      EXPECT_FALSE(gap.empty()) << "converts exactly now: take it off the list of known gaps";
      std::printf("%-52s known gap, %s: %s\n", "", known->second, gap.c_str());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ExchangeCorpus, testing::Values("step", "iges", "iges-cad"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
