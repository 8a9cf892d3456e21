// Every STEP and IGES file of the corpus read exactly, held against Open
// CASCADE's own reading and transfer of the same file: the faces, the area
// and the box of our breps (rebuilt as shapes) against those of its shape, in
// millimetres whatever unit the file is in; and meshgate's 3D PDF of the file,
// its triangles covering that area in the model's colours. A table of each
// file is printed.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <set>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "Document3D.h"
#include "OcctBrep.h"
#include "PeerReaders.h"
#include "PlacedBreps.h"
#include "TestFiles.h"
#include "XdeReader.h"

namespace {

namespace fs = std::filesystem;

// What Open CASCADE itself makes of the file in its document, in
// millimetres: the shapes of the free products, and the names, colours and
// layers it holds.
struct OcctShape {
  bool read = false;
  int faces = 0;
  double area = 0.0;
  Bnd_Box box;
  std::set<std::string> names;     // of the products that hold a shape
  std::set<unsigned int> colours;  // given to a shape's surfaces
  std::set<std::string> layers;    // that hold a shape
};

std::string Utf8(const TCollection_ExtendedString& text) {
  std::string out(text.LengthOfCString(), '\0');
  char* buffer = out.data();
  text.ToUTF8CString(buffer);
  return out.c_str();
}

unsigned int ColourOf(const Quantity_Color& c) {
  double r = 0, g = 0, b = 0;
  c.Values(r, g, b, Quantity_TOC_sRGB);
  const auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return static_cast<unsigned int>(ON_Color(byte(r), byte(g), byte(b)));
}

OcctShape ReadWithOcct(const fs::path& file, velocct::ExchangeKind kind) {
  OcctShape s;
  const Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) doc;
  app->NewDocument("MDTV-XCAF", doc);
  XCAFDoc_DocumentTool::SetLengthUnit(doc, 1e-3);
  bool read = false;
  if (kind == velocct::ExchangeKind::Step) {
    STEPCAFControl_Reader reader;
    reader.SetColorMode(true), reader.SetNameMode(true), reader.SetLayerMode(true);
    read = reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.Transfer(doc);
  } else {
    IGESCAFControl_Reader reader;
    reader.SetColorMode(true), reader.SetNameMode(true), reader.SetLayerMode(true);
    read = reader.ReadFile(file.c_str()) == IFSelect_RetDone;
    if (read) velocct::NameUnnamedSubfigures(reader);  // as the reader under test, or Open CASCADE crashes
    read = read && reader.Transfer(doc);
  }
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TDF_LabelSequence roots, products, layers;
  if (read) shapes->GetFreeShapes(roots);
  TopoDS_Compound all;
  BRep_Builder builder;
  builder.MakeCompound(all);
  for (int i = 1; i <= roots.Length(); ++i) builder.Add(all, XCAFDoc_ShapeTool::GetShape(roots.Value(i)));
  // The products the file places: its free shapes and, down the tree, the
  // products their components refer to.
  for (int i = 1; i <= roots.Length(); ++i) products.Append(roots.Value(i));
  for (int i = 1; i <= products.Length() && i <= 100000; ++i) {
    TDF_LabelSequence components;
    XCAFDoc_ShapeTool::GetComponents(products.Value(i), components);
    for (int k = 1; k <= components.Length(); ++k) {
      TDF_Label referred;
      if (XCAFDoc_ShapeTool::GetReferredShape(components.Value(k), referred)) products.Append(referred);
    }
  }
  for (int i = 1; i <= products.Length(); ++i) {
    Handle(TDataStd_Name) name;
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(products.Value(i));
    if (!products.Value(i).FindAttribute(TDataStd_Name::GetID(), name) || shape.IsNull() ||
        !TopExp_Explorer(shape, TopAbs_VERTEX).More())
      continue;
    const std::string text = Utf8(name->Get());
    if (text.rfind("=>", 0) != 0) s.names.insert(text);  // not one the reader made up for an instance
  }
  // The surface colours given to products, their placements and their pieces.
  const Handle(XCAFDoc_ColorTool) colourTool = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  TDF_LabelSequence coloured;
  for (int i = 1; i <= products.Length(); ++i) {
    coloured.Append(products.Value(i));
    TDF_LabelSequence pieces, components;
    XCAFDoc_ShapeTool::GetSubShapes(products.Value(i), pieces);
    XCAFDoc_ShapeTool::GetComponents(products.Value(i), components);
    coloured.Append(pieces);
    coloured.Append(components);
  }
  for (int i = 1; i <= coloured.Length(); ++i) {
    Quantity_Color c;
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(coloured.Value(i));
    if (shape.IsNull() || !TopExp_Explorer(shape, TopAbs_FACE).More()) continue;  // no surface to colour
    if (colourTool->GetColor(coloured.Value(i), XCAFDoc_ColorSurf, c) ||
        colourTool->GetColor(coloured.Value(i), XCAFDoc_ColorGen, c))
      s.colours.insert(ColourOf(c));
  }
  const Handle(XCAFDoc_LayerTool) layerTool = XCAFDoc_DocumentTool::LayerTool(doc->Main());
  layerTool->GetLayerLabels(layers);
  for (int i = 1; i <= layers.Length(); ++i) {
    TCollection_ExtendedString name;
    TDF_LabelSequence members;
    layerTool->GetShapesOfLayer(layers.Value(i), members);
    if (members.IsEmpty() || !layerTool->GetLayer(layers.Value(i), name)) continue;  // a layer of no shape
    std::string text = Utf8(name);  // as a model's layer names are kept: without surrounding blanks
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    s.layers.insert(text);
  }
  app->Close(doc);
  if (roots.IsEmpty()) return s;
  s.read = true;
  for (TopExp_Explorer ex(all, TopAbs_FACE); ex.More(); ex.Next()) ++s.faces;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(all, props, 1e-7);
  s.area = props.Mass();
  BRepBndLib::AddOptimal(all, s.box, Standard_False, Standard_False);
  return s;
}

// The faces, area and box of the model's breps as the model places them
// (block instances expanded), each rebuilt as a shape, in millimetres.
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
  veltest::PlacedBreps::ForEach(model, [&](const veltest::PlacedBrep& placed) {
    m.faces += placed.brep.m_F.Count();
    TopoDS_Shape shape;
    std::string why;
    if (!velocct::BuildShape(placed.brep, 1e-7, shape, &why)) {
      if (m.unbuilt++ == 0) m.why = why;
      return;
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
  });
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

// What meshgate's 3D PDF of a file shows: the area of its PRC's triangles
// (in the model's unit) and the colours they are drawn in.
struct MeshgateShown {
  int status = -1;
  std::string output;  // what meshgate printed
  double area = 0.0;
  std::set<unsigned int> colours;
};

MeshgateShown RunMeshgate(const fs::path& file) {
  MeshgateShown shown;
  veltest::ScratchDir dir;
  const std::string command = "cd '" + dir.path().string() + "' && '" + (veltest::BinDir() / "meshgate").string() +
                              "' '" + file.string() + "' -o out.pdf --prc out.prc < /dev/null > out.txt 2>&1";
  const int raw = std::system(command.c_str());
  shown.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  shown.output = veltest::ReadFileBytes(dir / "out.txt");
  if (shown.status != 0) return shown;
  doc3d::TriangleSet triangles;
  std::string error;
  if (!doc3d::TrianglesFromPrc(veltest::ReadFileBytes(dir / "out.prc"), triangles, error)) {
    shown.output += "\nits PRC cannot be decoded: " + error;
    shown.status = -1;
    return shown;
  }
  for (const std::array<uint32_t, 3>& t : triangles.triangles) {
    const doc3d::Vec3 &a = triangles.points[t[0]], &b = triangles.points[t[1]], &c = triangles.points[t[2]];
    const ON_3dVector u(b[0] - a[0], b[1] - a[1], b[2] - a[2]), v(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
    shown.area += 0.5 * ON_CrossProduct(u, v).Length();
  }
  for (const std::array<doc3d::Rgb, 3>& corners : triangles.corner_colours)
    for (const doc3d::Rgb& c : corners) shown.colours.insert(static_cast<unsigned int>(ON_Color(c[0], c[1], c[2])));
  return shown;
}

// The colours the model's breps are given, and those of its layers (for
// objects drawn in their layer's).
void ModelColours(const ONX_Model& model, std::set<unsigned int>& own, std::set<unsigned int>& layers) {
  for (int i = 0; i < model.m_object_table.Count(); ++i)
    if (model.m_object_table[i].m_attributes.ColorSource() == ON::color_from_object &&
        ON_Brep::Cast(model.m_object_table[i].m_object))
      own.insert(static_cast<unsigned int>(model.m_object_table[i].m_attributes.m_color));
  for (int i = 0; i < model.m_layer_table.Count(); ++i)
    layers.insert(static_cast<unsigned int>(model.m_layer_table[i].Color()));
}

// The names the model gives its objects and block definitions (a repeated
// definition name numbered, " (2)", as the original), and the names of the
// layers its objects are on.
void ModelNames(const ONX_Model& model, std::set<std::string>& names, std::set<std::string>& layers) {
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_3dmObjectAttributes& a = model.m_object_table[i].m_attributes;
    names.insert(static_cast<const char*>(ON_String(a.m_name)));
    if (a.m_layer_index >= 0 && a.m_layer_index < model.m_layer_table.Count())
      layers.insert(static_cast<const char*>(ON_String(model.m_layer_table[a.m_layer_index].LayerName())));
  }
  for (int i = 0; i < model.m_idef_table.Count(); ++i) {
    std::string name = static_cast<const char*>(ON_String(model.m_idef_table[i].Name()));
    const size_t numbered = name.rfind(" (");
    if (numbered != std::string::npos && name.back() == ')') name.erase(numbered);
    names.insert(name);
  }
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

// Files whose meshgate PDF does not yet cover their area within 1 %, and why;
// each must still fall short, so that the list only shrinks.
const std::map<std::string, const char*> kMeshAreaGaps = {
    {"bug23591_VZ-387.igs", "the mesher's triangles of its one face cover 6 % more than the face"},
};

// STEP and IGES files some of whose breps rhino3dm still finds not valid, and
// why; each must still have one, so that the list only shrinks.
const std::map<std::string, const char*> kInvalidBrepGaps = {
    {"BIGES.3dm", "a face on a closed surface bounded by two separate edges where its seam would be"},
    {"PRO20360-T4.3dm", "the file's p-curves meet 3e-5 apart in a loop that also has wider gaps, left open"},
    {"bug8363_f45.3dm", "the file's p-curves end 0.02 from their edges and 0.002 from each other"},
    {"occt__trj3_s1-al-214.3dm",
     "short edges from one vertex back to it whose curves do not close; a closed curve between two vertices at "
     "one point; loops with wide gaps left open"},
    {"occt__trj3_s1-db-214.3dm", "the file's p-curves end far from their edges and from each other"},
    {"pythonocc-demos__11752.3dm", "trims moved onto a NURBS form that meet far apart"},
};

// The 3DM files of a folder's models as rhino3dm reads them: readable, every
// brep valid but for the known gaps, and as many solid as ours.
void ExpectRhino3dmTakes(const std::vector<fs::path>& written, const std::map<std::string, int>& solids) {
  std::string why;
  const std::map<std::string, veltest::PeerCounts> peer = veltest::Rhino3dmCounts(written, why);
  if (!why.empty()) GTEST_SKIP() << why;
  for (const fs::path& o : written) {
    SCOPED_TRACE(o.filename().string());
    const veltest::PeerCounts p = peer.count(o.string()) ? peer.at(o.string()) : veltest::PeerCounts{};
    EXPECT_TRUE(p.ok) << "rhino3dm cannot read it";
    EXPECT_EQ(p.solidBreps, solids.at(o.string())) << "rhino3dm's solid breps against ours";
    const auto gap = kInvalidBrepGaps.find(o.filename().string());
    if (gap == kInvalidBrepGaps.end()) {
      EXPECT_EQ(p.invalidBreps, 0) << "breps not valid to rhino3dm";
    } else {
      EXPECT_GT(p.invalidBreps, 0) << "valid now: take it off the list of known gaps";
      std::printf("%-52s %lld of %lld breps not valid to rhino3dm: %s\n", o.filename().c_str(), p.invalidBreps, p.breps,
                  gap->second);
    }
  }
}

class ExchangeCorpus : public testing::TestWithParam<const char*> {};

TEST_P(ExchangeCorpus, BrepsHoldOpenCascadesFacesAreaAndBox) {
  VEL_REQUIRE_CORPUS();
  const std::vector<fs::path> files = veltest::CorpusFiles(GetParam(), {".step", ".stp", ".igs", ".iges"});
  ASSERT_FALSE(files.empty());
  veltest::ScratchDir dir;
  std::vector<fs::path> written;     // each model as a 3DM file, for rhino3dm
  std::map<std::string, int> solid;  // and its breps our IsSolid finds closed
  std::printf("%-52s %6s %6s %6s %5s %10s %8s %8s\n", "file", "faces", "failed", "solids", "breps", "area", "pdf area",
              "seconds");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const velocct::ExchangeKind kind = velocct::KindOfFile(file.c_str());
    ASSERT_NE(kind, velocct::ExchangeKind::Unknown);
    ONX_Model model;
    VelExchangeReport report;
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    const bool read = velocct::ReadExchangeModel(file.c_str(), kind, VelExchangeOptions(), model, report, why);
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
    const fs::path threeDM = dir / (file.stem().string() + ".3dm");
    int& solidBreps = solid[threeDM.string()];
    for (int i = 0; i < model.m_object_table.Count(); ++i)
      if (const ON_Brep* brep = ON_Brep::Cast(model.m_object_table[i].m_object)) solidBreps += brep->IsSolid();
    model.Polish();
    if (model.Write(threeDM.c_str(), 4, nullptr, nullptr))
      written.push_back(threeDM);
    else
      ADD_FAILURE() << "cannot write " << threeDM;
    const double ratio = occt.area > 0.0 ? ours.area / occt.area : 0.0;
    // meshgate's document of the same file.
    const MeshgateShown shown = RunMeshgate(file);
    const double mm = ON::UnitScale(model.m_settings.m_ModelUnitsAndTolerances.m_unit_system, ON::millimeters);
    std::printf("%-52s %6d %6d %6d %5d %10.6f %8.4f %8.2f\n", file.filename().c_str(), report.faces, report.failedFaces,
                report.solids, report.breps, ratio, shown.area * mm * mm / occt.area, seconds);
    ASSERT_TRUE(occt.read);
    // Every face of Open CASCADE's shape is ours or named as left out.
    EXPECT_EQ(report.faces, occt.faces);
    EXPECT_EQ(ours.faces + report.failedFaces, occt.faces);
    // Each failing face of a part named once, however often the part is placed.
    EXPECT_LE(static_cast<int>(report.failures.size()), report.failedFaces);
    EXPECT_EQ(report.failures.empty(), report.failedFaces == 0);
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
    // The PDF's triangles cover the breps' area (Open CASCADE's where every
    // face converted exactly), drawn in the model's colours; a model of no
    // usable surface (curves only, or a known gap) is refused with the reason.
    std::set<unsigned int> own, layerColours;
    ModelColours(model, own, layerColours);
    if (ours.area > 0.0) {
      ASSERT_EQ(shown.status, 0) << shown.output;
      const double exact = gap.empty() && report.failedFaces == 0 ? occt.area : ours.area;
      const bool covered = std::abs(shown.area * mm * mm - exact) <= 0.01 * exact;
      const auto meshGap = kMeshAreaGaps.find(file.filename().string());
      if (meshGap == kMeshAreaGaps.end())
        EXPECT_TRUE(covered) << "the PDF's area " << shown.area * mm * mm << " against " << exact;
      else
        EXPECT_FALSE(covered) << "covers its area now: take it off the list of known gaps";
      for (unsigned int c : own) EXPECT_TRUE(shown.colours.count(c)) << "colour " << std::hex << c << " not in the PDF";
      for (unsigned int c : shown.colours)
        EXPECT_TRUE(own.count(c) || layerColours.count(c)) << "colour " << std::hex << c << " not the model's";
    } else {
      EXPECT_EQ(shown.status, 1) << shown.output;
      EXPECT_NE(shown.output.find("nothing to write; left out: "), std::string::npos) << shown.output;
    }
    // Names, colours and layers as Open CASCADE's document holds them: every
    // product's name, and none of the colours or layers made up.
    std::set<std::string> names, layers;
    ModelNames(model, names, layers);
    for (const std::string& name : occt.names) EXPECT_TRUE(names.count(name)) << "no object named " << name;
    for (unsigned int c : own) EXPECT_TRUE(occt.colours.count(c)) << "colour " << std::hex << c << " not the file's";
    EXPECT_EQ(own.empty(), occt.colours.empty());
    // Objects on no layer of the file's are on the model's default layer.
    bool fileLayer = false;
    for (const std::string& layer : layers) {
      fileLayer = fileLayer || occt.layers.count(layer);
      EXPECT_TRUE(occt.layers.count(layer) || layer == "Default") << "layer '" << layer << "' not the file's";
    }
    EXPECT_EQ(fileLayer, !occt.layers.empty());
    const auto known = kKnownGaps.find(file.filename().string());
    if (known == kKnownGaps.end()) {
      EXPECT_TRUE(gap.empty()) << gap;
    } else {
      EXPECT_FALSE(gap.empty()) << "converts exactly now: take it off the list of known gaps";
      std::printf("%-52s known gap, %s: %s\n", "", known->second, gap.c_str());
    }
  }
  ExpectRhino3dmTakes(written, solid);
}

INSTANTIATE_TEST_SUITE_P(Folders, ExchangeCorpus, testing::Values("step", "iges", "iges-cad"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
