// Assemblies read exactly: a nested assembly with repeated parts, written by
// Open CASCADE's STEP writer, comes back as block definitions (one per
// product, shared by its placements) and instances, or flattened as placed
// objects; both hold the solids where Open CASCADE's own reading puts them.
#include "XdeReader.h"

#include "OcctBrep.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PlacedBreps.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Centre = std::array<double, 3>;

TopLoc_Location Moved(double x, double y, double z, double turnDegrees = 0.0) {
  gp_Trsf turn, move;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), turnDegrees * M_PI / 180.0);
  move.SetTranslation(gp_Vec(x, y, z));
  return TopLoc_Location(move * turn);
}

// Machine: two brackets (the first placed in green, the second turned a
// quarter about Z) and a spare pin placed in blue; a bracket: a red box and
// two pins on it.
void WriteMachine(const fs::path& file) {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  const Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  const TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), Standard_False);
  TDataStd_Name::Set(box, "Box");
  colours->SetColor(box, Quantity_Color(1, 0, 0, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
  const TDF_Label pin = shapes->AddShape(BRepPrimAPI_MakeCylinder(2, 10).Shape(), Standard_False);
  TDataStd_Name::Set(pin, "Pin");
  const TDF_Label bracket = shapes->NewShape();
  TDataStd_Name::Set(bracket, "Bracket");
  shapes->AddComponent(bracket, box, TopLoc_Location());
  shapes->AddComponent(bracket, pin, Moved(5, 5, 30));
  shapes->AddComponent(bracket, pin, Moved(5, 15, 30));
  const TDF_Label machine = shapes->NewShape();
  TDataStd_Name::Set(machine, "Machine");
  const TDF_Label left = shapes->AddComponent(machine, bracket, TopLoc_Location());
  TDataStd_Name::Set(left, "left bracket");
  colours->SetColor(left, Quantity_Color(0, 1, 0, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
  TDataStd_Name::Set(shapes->AddComponent(machine, bracket, Moved(100, 0, 0, 90)), "right bracket");
  const TDF_Label spare = shapes->AddComponent(machine, pin, Moved(0, 0, -20));
  TDataStd_Name::Set(spare, "spare pin");
  colours->SetColor(spare, Quantity_Color(0, 0, 1, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
  shapes->UpdateAssemblies();
  STEPCAFControl_Writer writer;
  ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs));
  ASSERT_EQ(writer.Write(file.c_str()), IFSelect_RetDone);
  XCAFApp_Application::GetApplication()->Close(doc);
}

// The centre of the solid's exact box: where it is placed, and (the parts
// not being symmetric about every axis) how it is turned.
Centre CentreOf(const TopoDS_Shape& solid) {
  Bnd_Box box;
  BRepBndLib::AddOptimal(solid, box, Standard_False, Standard_False);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
}

// The solids' centres where Open CASCADE's own reader places them.
std::vector<Centre> OcctCentres(const fs::path& file) {
  STEPControl_Reader reader;
  std::vector<Centre> out;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return out;
  reader.TransferRoots();
  for (TopExp_Explorer ex(reader.OneShape(), TopAbs_SOLID); ex.More(); ex.Next()) out.push_back(CentreOf(ex.Current()));
  std::sort(out.begin(), out.end());
  return out;
}

// A brep the model shows: where, its name and its colour.
struct Placed {
  Centre centre;
  std::string name;  // of the instance that places it, else its own
  ON_Color colour;
};

// The model's breps as shown, in the order of their centres.
std::vector<Placed> Shown(const ONX_Model& model) {
  std::vector<Placed> placed;
  veltest::PlacedBreps::ForEach(model, [&placed](const veltest::PlacedBrep& p) {
    TopoDS_Shape shape;
    std::string why;
    ASSERT_TRUE(velocct::BuildShape(p.brep, 1e-7, shape, &why)) << why;
    placed.push_back({CentreOf(shape), p.name, p.colour});
  });
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.centre < b.centre; });
  return placed;
}

void ExpectSameCentres(const std::vector<Placed>& placed, const std::vector<Centre>& expected) {
  ASSERT_EQ(placed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(placed[i].centre[k], expected[i][k], 1e-6) << "solid " << i;
}

// Boxes red of their own; the left bracket's pins green as it is placed, the
// right one's of no colour; the spare pin blue as placed.
void ExpectMachineColours(const std::vector<Placed>& placed) {
  for (const Placed& p : placed) {
    const double x = p.centre[0], z = p.centre[2];
    const ON_Color expected = std::abs(z - 15) < 1e-6   ? ON_Color(255, 0, 0)
                              : std::abs(z - 35) < 1e-6 ? (x < 50 ? ON_Color(0, 255, 0) : ON_Color(0, 0, 0))
                                                        : ON_Color(0, 0, 255);
    EXPECT_EQ(static_cast<unsigned int>(p.colour), static_cast<unsigned int>(expected)) << p.name << " at z " << z;
  }
}

class MachineAssembly : public testing::Test {
 protected:
  void SetUp() override {
    WriteMachine(file_);
    expected_ = OcctCentres(file_);
    ASSERT_EQ(expected_.size(), 7u);  // 2 boxes, 5 pins
  }
  void Read(bool flatten, ONX_Model& model, VelExchangeReport& report) {
    VelExchangeOptions options;
    options.flatten = flatten;
    std::string why;
    EXPECT_TRUE(velocct::ReadExchangeModel(file_.c_str(), velocct::ExchangeKind::Step, options, model, report, why))
        << why;
  }
  veltest::ScratchDir dir_;
  const fs::path file_ = dir_ / "machine.step";
  std::vector<Centre> expected_;
};

TEST_F(MachineAssembly, ProductsBecomeSharedBlockDefinitionsPlacedByInstances) {
  VelExchangeReport report;
  ONX_Model model;
  Read(false, model, report);
  // One definition per product, however often it is placed.
  std::map<std::string, int> definitions;
  for (int d = 0; d < model.m_idef_table.Count(); ++d)
    definitions[static_cast<const char*>(ON_String(model.m_idef_table[d].Name()))] =
        model.m_idef_table[d].m_object_uuid.Count();
  EXPECT_EQ(definitions, (std::map<std::string, int>{{"Box", 1}, {"Pin", 1}, {"Bracket", 3}, {"Machine", 3}}));
  // At the top the machine, one instance; every placement an instance named
  // by the placement, else by its product.
  std::vector<std::string> top, instances;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    const std::string name = static_cast<const char*>(ON_String(mo.m_attributes.m_name));
    if (ON_InstanceRef::Cast(mo.m_object)) instances.push_back(name);
    if (mo.m_attributes.Mode() != ON::idef_object) top.push_back(name);
  }
  std::sort(instances.begin(), instances.end());
  EXPECT_EQ(top, (std::vector<std::string>{"Machine"}));
  EXPECT_EQ(instances,
            (std::vector<std::string>{"Box", "Machine", "Pin", "Pin", "left bracket", "right bracket", "spare pin"}));
  // Counted as placed: 2 x (6 + 3 + 3) + 3 faces, seven solids.
  EXPECT_EQ(report.faces, 27);
  EXPECT_EQ(report.solids, 7);
  EXPECT_EQ(report.products, 10);  // machine, 2 brackets with 3 parts each, the spare pin

  const std::vector<Placed> shown = Shown(model);
  ExpectSameCentres(shown, expected_);
  ExpectMachineColours(shown);
}

TEST_F(MachineAssembly, FlattenedEveryPlacementIsAnObjectOfItsOwn) {
  VelExchangeReport report;
  ONX_Model model;
  Read(true, model, report);
  EXPECT_EQ(model.m_idef_table.Count(), 0);
  int breps = 0;
  for (int i = 0; i < model.m_object_table.Count(); ++i)
    breps += ON_Brep::Cast(model.m_object_table[i].m_object) != nullptr;
  EXPECT_EQ(breps, 7);
  EXPECT_EQ(report.faces, 27);
  const std::vector<Placed> shown = Shown(model);
  ExpectSameCentres(shown, expected_);
  ExpectMachineColours(shown);
}

}  // namespace
