// STEP and IGES files through Open CASCADE's document readers (XDE): the
// product tree walked with each part placed, its shapes turned into breps,
// curves and points with the part's name, colour and layer.
// Open CASCADE unwinds a crash inside its readers to the nearest guard by a
// long jump (a signal cannot be thrown through); this file keeps such a guard,
// which needs the macro before any of its headers.
#define OCC_CONVERT_SIGNALS
#include "XdeReader.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <OSD.hxx>
#include <OSD_Signal.hxx>
#include <IGESBasic_SubfigureDef.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESData_HArray1OfIGESEntity.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Message_PrinterOStream.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HSequenceOfExtendedString.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "OcctToBrep.h"
#include "../display/OcctDeadline.h"

namespace velocct {
namespace {

// The model's unit system for a length unit's name as STEP and IGES files
// give it ("MILLIMETRE", "INCH", "MM", "IN").
struct UnitName {
  const char* file;
  ON::unit_system system;
  double metres;  // one unit in metres, as Open CASCADE's documents take it
};
constexpr UnitName kUnits[] = {
    {"MILLIMETRE", ON::millimeters, 1e-3},
    {"MM", ON::millimeters, 1e-3},
    {"CENTIMETRE", ON::centimeters, 1e-2},
    {"CM", ON::centimeters, 1e-2},
    {"METRE", ON::meters, 1.0},
    {"M", ON::meters, 1.0},
    {"INCH", ON::inches, 0.0254},
    {"IN", ON::inches, 0.0254},
    {"FOOT", ON::feet, 0.3048},
    {"FT", ON::feet, 0.3048},
    {"MICROMETRE", ON::microns, 1e-6},
    {"UM", ON::microns, 1e-6},
    {"MICRON", ON::microns, 1e-6},
    {"KILOMETRE", ON::kilometers, 1e3},
    {"KM", ON::kilometers, 1e3},
    {"MILE", ON::miles, 1609.344},
    {"MI", ON::miles, 1609.344},
    {"MIL", ON::mils, 2.54e-5},
};

const UnitName* FindUnit(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // STEP names carry a prefix and the unit ("MILLI METRE" as .MILLI.,.METRE.).
  std::string joined;
  for (char c : name)
    if (c != ' ' && c != '.' && c != '_') joined += c;
  for (const UnitName& u : kUnits)
    if (joined == u.file) return &u;
  return nullptr;
}

// IGES global section unit flags (1 inch, 2 mm, 4 foot, 5 mile, 6 metre, 7 km,
// 8 mil, 9 micron, 10 cm, 11 microinch).
const UnitName* IgesUnit(int flag) {
  switch (flag) {
    case 1: return FindUnit("INCH");
    case 2: return FindUnit("MM");
    case 4: return FindUnit("FOOT");
    case 5: return FindUnit("MILE");
    case 6: return FindUnit("METRE");
    case 7: return FindUnit("KM");
    case 8: return FindUnit("MIL");
    case 9: return FindUnit("MICRON");
    case 10: return FindUnit("CM");
    default: return nullptr;
  }
}

std::string Utf8(const TCollection_ExtendedString& text) {
  std::string out;
  out.resize(text.LengthOfCString());
  char* buffer = out.data();
  text.ToUTF8CString(buffer);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string LabelName(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return std::string();
  std::string text = Utf8(name->Get());
  if (text.rfind("=>", 0) == 0) return std::string();  // a name the reader made up for an instance
  return text;
}

ON_Color ToColor(const Quantity_Color& c) {
  double r = 0, g = 0, b = 0;
  c.Values(r, g, b, Quantity_TOC_sRGB);
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return ON_Color(byte(r), byte(g), byte(b));
}

// Walks the product tree into the model: a part placed once at the top as
// its objects; every component of an assembly as an instance of its product's
// block definition, made once however often the product is placed (or, with
// `flatten`, every placement as objects of its own).
class ModelBuilder {
 public:
  ModelBuilder(const Handle(TDocStd_Document) & doc, bool flatten, ONX_Model& model, VelExchangeReport& report)
      : shapes_(XCAFDoc_DocumentTool::ShapeTool(doc->Main())),
        colours_(XCAFDoc_DocumentTool::ColorTool(doc->Main())),
        layers_(XCAFDoc_DocumentTool::LayerTool(doc->Main())),
        flatten_(flatten),
        model_(model),
        report_(report) {}

  void Build() {
    TDF_LabelSequence roots;
    shapes_->GetFreeShapes(roots);
    for (int i = 1; i <= roots.Length(); ++i) {
      ListTree(roots.Value(i), 0);
      if (flatten_)
        Visit(roots.Value(i), TopLoc_Location(), Style(), 0);
      else
        Place(roots.Value(i));
    }
  }

 private:
  // What a part inherits from the assemblies above it.
  struct Style {
    bool hasColour = false;
    ON_Color colour;
    std::string layer;
    std::string name;
  };

  // The counts of the report a placement adds.
  struct Counts {
    int solids = 0, shells = 0, faces = 0, freeCurves = 0, points = 0, breps = 0, failedFaces = 0;
  };
  Counts Taken() const {
    const VelExchangeReport& r = report_;
    return {r.solids, r.shells, r.faces, r.freeCurves, r.points, r.breps, r.failedFaces};
  }
  void Add(const Counts& c) {
    VelExchangeReport& r = report_;
    r.solids += c.solids, r.shells += c.shells, r.faces += c.faces, r.freeCurves += c.freeCurves;
    r.points += c.points, r.breps += c.breps, r.failedFaces += c.failedFaces;
  }
  static Counts Difference(const Counts& after, const Counts& before) {
    return {after.solids - before.solids,          after.shells - before.shells, after.faces - before.faces,
            after.freeCurves - before.freeCurves,  after.points - before.points, after.breps - before.breps,
            after.failedFaces - before.failedFaces};
  }

  // A product made a block definition, and what placing it once adds to the report.
  struct Definition {
    int index = -1;  // in the model's definition table; -1 while it is being made
    Counts placed;
  };

  // The product tree as the report lists it: every placement, two spaces a level.
  void ListTree(const TDF_Label& label, int depth) {
    if (depth > kMaxDepth) return;
    TDF_Label product = label;
    Style style;
    if (XCAFDoc_ShapeTool::IsReference(label)) {
      XCAFDoc_ShapeTool::GetReferredShape(label, product);
      style.name = LabelName(label);
    }
    if (style.name.empty()) style.name = LabelName(product);
    ++report_.products;
    report_.tree.push_back(std::string(2 * depth, ' ') + (style.name.empty() ? "(unnamed)" : style.name));
    TDF_LabelSequence components;
    if (XCAFDoc_ShapeTool::IsAssembly(product) && XCAFDoc_ShapeTool::GetComponents(product, components))
      for (int i = 1; i <= components.Length(); ++i) ListTree(components.Value(i), depth + 1);
  }

  // Every placement of a part as objects of their own, moved into place.
  void Visit(const TDF_Label& label, const TopLoc_Location& placement, const Style& above, int depth) {
    if (depth > kMaxDepth) return;  // a product tree that refers to itself
    TDF_Label shapeLabel = label;
    TopLoc_Location here = placement;
    // A part's own name, colour and layer: the instance's first, then the
    // product's; colour and layer otherwise those of the assembly above.
    Style style;
    if (XCAFDoc_ShapeTool::IsReference(label)) {
      XCAFDoc_ShapeTool::GetReferredShape(label, shapeLabel);
      here = placement * XCAFDoc_ShapeTool::GetLocation(label);
      Restyle(label, style);
    }
    Restyle(shapeLabel, style);
    if (!style.hasColour) {
      style.hasColour = above.hasColour;
      style.colour = above.colour;
    }
    if (style.layer.empty()) style.layer = above.layer;
    if (XCAFDoc_ShapeTool::IsAssembly(shapeLabel)) {
      TDF_LabelSequence components;
      XCAFDoc_ShapeTool::GetComponents(shapeLabel, components);
      for (int i = 1; i <= components.Length(); ++i) Visit(components.Value(i), here, style, depth + 1);
      return;
    }
    AddPart(shapeLabel, here, style);
  }

  // A part's shape as objects (at `placement`), on its shape's layer when no
  // product above gave one.
  void AddPart(const TDF_Label& part, const TopLoc_Location& placement, Style style) {
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(part);
    if (shape.IsNull()) return;
    if (style.layer.empty()) {
      Handle(TColStd_HSequenceOfExtendedString) names;
      if (layers_->GetLayers(shape, names) && !names.IsNull() && names->Length() > 0)
        style.layer = Utf8(names->Value(1));
    }
    AddShape(shape, placement, style);
  }

  // A root where the file puts it: an assembly as an instance of its
  // definition, a part as its objects.
  void Place(const TDF_Label& root) {
    if (XCAFDoc_ShapeTool::IsAssembly(root)) {
      PlaceInstance(root, root, Style(), 0);
      return;
    }
    Style style;
    Restyle(root, style);
    AddPart(root, TopLoc_Location(), style);
  }

  // One placement of a product (a component of an assembly, or a root
  // assembly as the file places it): an instance of its definition, named and
  // coloured by the placement (else by the assembly above).
  void PlaceInstance(const TDF_Label& component, const TDF_Label& product, const Style& above, int depth) {
    if (depth > kMaxDepth) return;  // a tree this deep is a damaged one
    bool made = false;
    const Definition* definition = DefinitionOf(product, depth, made);
    if (!definition) return;
    if (!made) Add(definition->placed);  // the first placement's counts came with the making
    const ON_InstanceDefinition& idef = model_.m_idef_table[definition->index];
    auto ref = std::make_unique<ON_InstanceRef>();
    ref->m_instance_definition_uuid = idef.m_uuid;
    const gp_Trsf t = component == product ? gp_Trsf() : XCAFDoc_ShapeTool::GetLocation(component).Transformation();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) ref->m_xform.m_xform[r][c] = t.Value(r + 1, c + 1);
    ref->m_xform.m_xform[3][0] = ref->m_xform.m_xform[3][1] = ref->m_xform.m_xform[3][2] = 0.0;
    ref->m_xform.m_xform[3][3] = 1.0;
    ref->m_bbox = idef.m_bbox;
    if (ref->m_bbox.IsValid()) ref->m_bbox.Transform(ref->m_xform);
    // The placement's own colour, else that of the assembly placing it.
    Style style;
    if (component != product) Restyle(component, style);
    if (style.name.empty()) style.name = LabelName(product);
    if (style.layer.empty()) style.layer = above.layer;
    if (!style.hasColour) {
      style.hasColour = above.hasColour;
      style.colour = above.colour;
    }
    AddObject(ref.release(), style, TopoDS_Shape());
  }

  // The block definition of a product, made (`made`) the first time it is
  // placed; null for a product that holds nothing or contains itself.
  const Definition* DefinitionOf(const TDF_Label& product, int depth, bool& made) {
    TCollection_AsciiString entry;
    TDF_Tool::Entry(product, entry);
    const std::string key = entry.ToCString();
    if (const auto it = definitions_.find(key); it != definitions_.end())
      return it->second.index >= 0 ? &it->second : nullptr;
    definitions_[key];  // being made: a product that contains itself stops here
    // The product's own name, colour and layer; members without a colour of
    // their own take the colour of the instance that shows them.
    Style own;
    Restyle(product, own);
    std::vector<ON_UUID> members;
    std::vector<ON_UUID>* outer = members_;
    members_ = &members;
    const Counts before = Taken();
    if (XCAFDoc_ShapeTool::IsAssembly(product)) {
      TDF_LabelSequence components;
      XCAFDoc_ShapeTool::GetComponents(product, components);
      for (int i = 1; i <= components.Length(); ++i) {
        TDF_Label referred;
        if (XCAFDoc_ShapeTool::GetReferredShape(components.Value(i), referred))
          PlaceInstance(components.Value(i), referred, own, depth + 1);
      }
    } else {
      AddPart(product, TopLoc_Location(), own);
    }
    members_ = outer;
    if (members.empty()) {
      definitions_.erase(key);
      return nullptr;
    }
    ON_InstanceDefinition idef;
    idef.SetUuid(ON_CreateUuid());
    idef.SetName(ON_wString(UniqueDefinitionName(own.name).c_str()));
    ON_BoundingBox box;
    for (const ON_UUID& id : members) box.Union(MemberBox(id));
    idef.SetBoundingBox(box);
    idef.m_object_uuid.Append(static_cast<int>(members.size()), members.data());
    idef.m_us = model_.m_settings.m_ModelUnitsAndTolerances.m_unit_system;
    Definition& definition = definitions_[key];
    definition.index = model_.m_idef_table.Count();
    definition.placed = Difference(Taken(), before);
    model_.m_idef_table.Append(idef);
    made = true;
    return &definition;
  }

  // Definition names are unique in a model: a repeated one is numbered.
  std::string UniqueDefinitionName(const std::string& name) {
    const std::string base = name.empty() ? std::string("Part") : name;
    std::string unique = base;
    for (int n = 2; !definitionNames_.insert(unique).second; ++n) unique = base + " (" + std::to_string(n) + ")";
    return unique;
  }

  ON_BoundingBox MemberBox(const ON_UUID& id) const {
    const auto it = memberIndex_.find(id);
    if (it == memberIndex_.end()) return ON_BoundingBox();
    const ON_Geometry* g = ON_Geometry::Cast(model_.m_object_table[it->second].m_object);
    if (const ON_InstanceRef* ref = ON_InstanceRef::Cast(g)) return ref->m_bbox;
    return g ? g->BoundingBox() : ON_BoundingBox();
  }

  // Fills what the label says of name, colour and layer and the style does not hold yet.
  void Restyle(const TDF_Label& label, Style& style) {
    if (style.name.empty()) style.name = LabelName(label);
    Quantity_Color c;
    if (!style.hasColour &&
        (colours_->GetColor(label, XCAFDoc_ColorSurf, c) || colours_->GetColor(label, XCAFDoc_ColorGen, c))) {
      style.hasColour = true;
      style.colour = ToColor(c);
    }
    Handle(TColStd_HSequenceOfExtendedString) names;
    if (style.layer.empty() && layers_->GetLayers(label, names) && !names.IsNull() && names->Length() > 0)
      style.layer = Utf8(names->Value(1));
  }

  // The faces of the shape by the colour they are given, where they are.
  std::map<unsigned int, int> FaceColours(const TopoDS_Shape& shape) {
    std::map<unsigned int, int> votes;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
      Quantity_Color c;
      if (colours_->GetColor(ex.Current(), XCAFDoc_ColorSurf, c) ||
          colours_->GetColor(ex.Current(), XCAFDoc_ColorGen, c))
        ++votes[static_cast<unsigned int>(ToColor(c))];
    }
    return votes;
  }

  // The style of a solid, shell, face, curve or point of a part: its own
  // colour and layer where the file gives them, else the part's.
  Style Own(const TopoDS_Shape& piece, Style style) {
    Quantity_Color c;
    if (colours_->GetColor(piece, XCAFDoc_ColorSurf, c) || colours_->GetColor(piece, XCAFDoc_ColorGen, c) ||
        colours_->GetColor(piece, XCAFDoc_ColorCurv, c)) {
      style.hasColour = true;
      style.colour = ToColor(c);
    }
    Handle(TColStd_HSequenceOfExtendedString) names;
    if (layers_->GetLayers(piece, names) && !names.IsNull() && names->Length() > 0) style.layer = Utf8(names->Value(1));
    return style;
  }

  // A part's shape as objects, each piece looked up in the document as the
  // part holds it and then moved to `placement`.
  void AddShape(const TopoDS_Shape& shape, const TopLoc_Location& placement, const Style& style) {
    const auto placed = [&placement](const TopoDS_Shape& piece) {
      return placement.IsIdentity() ? piece : piece.Moved(placement);
    };
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) {
      ++report_.solids;
      AddBrep(ex.Current(), placed(ex.Current()), Own(ex.Current(), style));
    }
    for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next()) {
      ++report_.shells;
      AddBrep(ex.Current(), placed(ex.Current()), Own(ex.Current(), style));
    }
    TopoDS_Compound free;
    BRep_Builder builder;
    builder.MakeCompound(free);
    bool anyFree = false;
    for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next()) {
      builder.Add(free, ex.Current());
      anyFree = true;
    }
    if (anyFree) AddBrep(free, placed(free), style);
    for (TopExp_Explorer ex(shape, TopAbs_EDGE, TopAbs_FACE); ex.More(); ex.Next()) {
      auto curve = std::make_unique<ON_NurbsCurve>();
      std::string why;
      if (velocct::EdgeToCurve(TopoDS::Edge(placed(ex.Current())), *curve, &why)) {
        ++report_.freeCurves;
        AddObject(curve.release(), Own(ex.Current(), style), TopoDS_Shape());
      }
    }
    for (TopExp_Explorer ex(shape, TopAbs_VERTEX, TopAbs_EDGE); ex.More(); ex.Next()) {
      const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(placed(ex.Current())));
      ++report_.points;
      AddObject(new ON_Point(ON_3dPoint(p.X(), p.Y(), p.Z())), Own(ex.Current(), style), TopoDS_Shape());
    }
  }

  // `piece` as the document holds it (for its faces' colours), `shape` where it is placed.
  void AddBrep(const TopoDS_Shape& piece, const TopoDS_Shape& shape, const Style& style) {
    velocct::BrepReport converted;
    std::string why;
    std::unique_ptr<ON_Brep> brep = velocct::ShapeToBrep(shape, converted, &why);
    report_.faces += converted.faces + converted.failedFaces;
    report_.failedFaces += converted.failedFaces;
    const std::string part = style.name.empty() ? std::string("(unnamed)") : style.name;
    for (const std::string& f : converted.failures) report_.failures.push_back("part '" + part + "' " + f);
    if (!brep) {
      if (converted.failures.empty()) report_.failures.push_back("part '" + part + "': " + why);
      return;
    }
    ++report_.breps;
    AddObject(brep.release(), style, piece);
  }

  // The layer most of the shape's faces are on, when they are on one.
  std::string FaceLayer(const TopoDS_Shape& shape) {
    std::map<std::string, int> votes;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
      Handle(TColStd_HSequenceOfExtendedString) names;
      if (layers_->GetLayers(ex.Current(), names) && !names.IsNull() && names->Length() > 0)
        ++votes[Utf8(names->Value(1))];
    }
    if (votes.empty()) return std::string();
    return std::max_element(votes.begin(), votes.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  }

  // An object of the model, or of the block definition being made, in its
  // part's colour, else the colour most of its faces have (faces of other
  // colours counted), on its part's layer, else the one most of its faces are on.
  void AddObject(ON_Object* object, const Style& style, const TopoDS_Shape& shape) {
    ONX_Model_Object& mo = model_.m_object_table.AppendNew();
    mo.m_object = object;
    mo.m_bDeleteObject = true;
    mo.m_attributes.m_name = ON_wString(style.name.c_str());
    bool coloured = style.hasColour;
    ON_Color colour = style.colour;
    const std::map<unsigned int, int> faces = shape.IsNull() ? std::map<unsigned int, int>() : FaceColours(shape);
    if (!coloured && !faces.empty()) {
      const auto most = std::max_element(faces.begin(), faces.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
      colour = ON_Color(most->first);
      coloured = true;
    }
    for (const auto& [c, count] : faces)
      if (c != static_cast<unsigned int>(colour)) report_.otherColourFaces += count;
    if (coloured) {
      mo.m_attributes.SetColorSource(ON::color_from_object);
      mo.m_attributes.m_color = colour;
      if (coloursSeen_.insert(static_cast<unsigned int>(colour)).second) ++report_.colours;
    } else if (members_) {
      mo.m_attributes.SetColorSource(ON::color_from_parent);
    }
    mo.m_attributes.m_layer_index = LayerIndex(style.layer.empty() && !shape.IsNull() ? FaceLayer(shape) : style.layer);
    if (members_) {
      mo.m_attributes.m_uuid = ON_CreateUuid();
      mo.m_attributes.SetMode(ON::idef_object);
      members_->push_back(mo.m_attributes.m_uuid);
      memberIndex_.emplace(mo.m_attributes.m_uuid, model_.m_object_table.Count() - 1);
    }
  }

  int LayerIndex(const std::string& name) {
    auto it = layerIndex_.find(name);
    if (it != layerIndex_.end()) return it->second;
    ON_Layer layer;
    layer.SetLayerName(name.empty() ? L"Default" : ON_wString(name.c_str()));
    layer.SetLayerIndex(model_.m_layer_table.Count());
    model_.m_layer_table.Append(layer);
    if (!name.empty()) ++report_.layers;
    return layerIndex_[name] = model_.m_layer_table.Count() - 1;
  }

  Handle(XCAFDoc_ShapeTool) shapes_;
  Handle(XCAFDoc_ColorTool) colours_;
  Handle(XCAFDoc_LayerTool) layers_;
  const bool flatten_;
  ONX_Model& model_;
  VelExchangeReport& report_;
  std::map<std::string, int> layerIndex_;
  static constexpr int kMaxDepth = 64;             // deeper, a product tree refers to itself
  std::map<std::string, Definition> definitions_;  // by the product's label
  std::set<std::string> definitionNames_;
  std::vector<ON_UUID>* members_ = nullptr;  // the members of the definition being made
  std::map<ON_UUID, int> memberIndex_;       // a member's place in the object table
  std::set<unsigned int> coloursSeen_;
};

// Open CASCADE's readers report progress, warnings and parse errors on the
// console. Kept off it, their failures are collected instead: the first one
// tells the user where the file is damaged ("Line 169: Incorrect syntax").
class FailureCollector : public Message_Printer {
 public:
  FailureCollector() { myTraceLevel = Message_Fail; }
  std::string First() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return first_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    first_.clear();
  }

 protected:
  void send(const TCollection_AsciiString& text, const Message_Gravity gravity) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gravity < Message_Fail || !first_.empty()) return;
    std::string line = text.ToCString();
    for (const char* mark : {"****", "ERR", "StepFile", ":"}) {  // the parser's decoration
      const size_t at = line.find_first_not_of(" \t");
      if (at != std::string::npos && line.compare(at, std::strlen(mark), mark) == 0)
        line.erase(0, at + std::strlen(mark));
    }
    while (!line.empty() && (line.back() == '*' || line.back() == ' ' || line.back() == '\n')) line.pop_back();
    const size_t at = line.find_first_not_of(" \t");
    first_ = at == std::string::npos ? std::string() : line.substr(at);
  }

 private:
  mutable std::mutex mutex_;
  mutable std::string first_;
};

// The process's one collector, put in place of the console printers once.
FailureCollector& Failures() {
  static Handle(FailureCollector) collector;
  static std::once_flag once;
  std::call_once(once, [] {
    collector = new FailureCollector;
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    messenger->AddPrinter(collector);
  });
  return *collector;
}

// An IGES file ends with its terminate record ('T' in column 73); one cut
// short is damaged, however much of it the reader could still take.
bool IgesComplete(const char* path, std::string& why) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return (why = "cannot open the file", false);
  std::string last, line;
  long number = 0;
  for (int c; (c = std::fgetc(fp)) != EOF;) {
    if (c != '\n' && c != '\r') {
      if (line.size() < 81) line += static_cast<char>(c);
      continue;
    }
    if (!line.empty()) {
      last = line;
      ++number;
    }
    line.clear();
  }
  std::fclose(fp);
  if (!line.empty()) {
    last = line;
    ++number;
  }
  if (last.size() >= 73 && last[72] == 'T') return true;
  why = "the file is cut short: line " + std::to_string(number) + " is not its terminate record";
  return false;
}

// Open CASCADE's readers guard each entity's translation and turn an access
// through a broken reference of a damaged file into an exception of that
// entity, but only while its signal handlers are in place: they are for the
// reading, and the process's own handlers come back after it. A recursion
// that runs out of stack on a damaged file faults too: the handlers then run
// on a stack of their own.
class OcctSignals {
 public:
  OcctSignals() : altStack_(kAltStackSize) {
    for (int sig = 1; sig < NSIG; ++sig) saved_[sig].ok = sigaction(sig, nullptr, &saved_[sig].action) == 0;
    stack_t alt{};
    alt.ss_sp = altStack_.data();
    alt.ss_size = altStack_.size();
    altInstalled_ = sigaltstack(&alt, &savedAlt_) == 0;
    OSD::SetSignal(OSD_SignalMode_Set, Standard_False);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (!saved_[sig].ok) continue;
      if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) {
        struct sigaction set {};
        if (altInstalled_ && sigaction(sig, nullptr, &set) == 0) {
          set.sa_flags |= SA_ONSTACK;
          sigaction(sig, &set, nullptr);
        }
      } else {
        sigaction(sig, &saved_[sig].action, nullptr);  // an interrupt still stops the program as it would
      }
    }
  }
  ~OcctSignals() {
    for (int sig = 1; sig < NSIG; ++sig)
      if (saved_[sig].ok) sigaction(sig, &saved_[sig].action, nullptr);
    if (altInstalled_) sigaltstack(&savedAlt_, nullptr);
  }
  OcctSignals(const OcctSignals&) = delete;
  OcctSignals& operator=(const OcctSignals&) = delete;

 private:
  static constexpr size_t kAltStackSize = 256 * 1024;  // room for the handler's unwinding and a sanitizer's report
  struct Saved {
    bool ok = false;
    struct sigaction action {};
  };
  Saved saved_[NSIG];
  std::vector<char> altStack_;
  stack_t savedAlt_{};
  bool altInstalled_ = false;
};

// Parses the file with names, colours and layers asked for; the parser's
// first failure (with its line) is the reason when it cannot.
template <class Reader>
bool ReadFileWith(Reader& reader, const char* path, const char* format, std::string& why) {
  reader.SetColorMode(true);
  reader.SetNameMode(true);
  reader.SetLayerMode(true);
  if (reader.ReadFile(path) == IFSelect_RetDone) return true;
  why = std::string("the ") + format + " reader cannot read the file";
  if (!Failures().First().empty()) why += ": " + Failures().First();
  return false;
}

// The document of the file, transferred in the file's own length unit.
bool ReadDocument(const char* path, ExchangeKind kind, double timeLimit, Handle(TDocStd_Document) & doc,
                  VelExchangeReport& report, std::string& why) {
  Failures().Clear();
  Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  app->NewDocument("MDTV-XCAF", doc);
  Handle(Deadline) deadline = new Deadline(timeLimit);
  const UnitName* unit = nullptr;
  if (kind == ExchangeKind::Step) {
    STEPCAFControl_Reader reader;
    if (!ReadFileWith(reader, path, "STEP", why)) return false;
    TColStd_SequenceOfAsciiString lengths, angles, solidAngles;
    reader.ChangeReader().FileUnits(lengths, angles, solidAngles);
    if (lengths.Length() > 0) unit = FindUnit(lengths.Value(1).ToCString());
    // The shapes come in the document's unit: the file's own, no scaling.
    XCAFDoc_DocumentTool::SetLengthUnit(doc, unit ? unit->metres : 1e-3);
    if (!reader.Transfer(doc, deadline->Start())) return (why = "the STEP file holds nothing that transfers", false);
  } else {
    if (!IgesComplete(path, why)) return false;
    IGESCAFControl_Reader reader;
    if (!ReadFileWith(reader, path, "IGES", why)) return false;
    const Handle(IGESData_IGESModel) igesModel = Handle(IGESData_IGESModel)::DownCast(reader.Model());
    if (!igesModel.IsNull()) unit = IgesUnit(igesModel->GlobalSection().UnitFlag());
    NameUnnamedSubfigures(reader);
    XCAFDoc_DocumentTool::SetLengthUnit(doc, unit ? unit->metres : 1e-3);
    if (!reader.Transfer(doc, deadline->Start())) return (why = "the IGES file holds nothing that transfers", false);
  }
  if (deadline->UserBreak()) return (why = "reading took longer than " + std::to_string(timeLimit) + " s", false);
  report.unit = unit ? unit->file : "MILLIMETRE (not given)";
  return true;
}

}  // namespace

ExchangeKind KindOfFile(const char* path) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return ExchangeKind::Unknown;
  char head[256] = {};
  const size_t got = std::fread(head, 1, sizeof head - 1, fp);
  std::fclose(fp);
  std::string text(head, got);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && text.compare(start, 13, "ISO-10303-21;") == 0) return ExchangeKind::Step;
  const std::string first = text.substr(0, text.find_first_of("\r\n"));
  if (first.size() >= 73 && first[72] == 'S') return ExchangeKind::Iges;
  return ExchangeKind::Unknown;
}

// Open CASCADE 7.6 names each subfigure definition after its name field and
// crashes on one without (an empty string field): such definitions get an
// empty name first.
void NameUnnamedSubfigures(XSControl_Reader& igesReader) {
  const Handle(IGESData_IGESModel) model = Handle(IGESData_IGESModel)::DownCast(igesReader.Model());
  if (model.IsNull()) return;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const Handle(IGESBasic_SubfigureDef) def = Handle(IGESBasic_SubfigureDef)::DownCast(model->Entity(i));
    if (def.IsNull() || !def->Name().IsNull()) continue;
    Handle(IGESData_HArray1OfIGESEntity) members;
    if (def->NbEntities() > 0) {
      members = new IGESData_HArray1OfIGESEntity(1, def->NbEntities());
      for (int k = 1; k <= def->NbEntities(); ++k) members->SetValue(k, def->AssociatedEntity(k));
    }
    def->Init(def->Depth(), new TCollection_HAsciiString(""), members);
  }
}

bool ReadExchangeModel(const char* path, ExchangeKind kind, const VelExchangeOptions& options, ONX_Model& model,
                       VelExchangeReport& report, std::string& why) {
  Handle(TDocStd_Document) doc;
  // A crash inside Open CASCADE, caught, jumps past whatever it was doing:
  // locks it held may stay held, and a later reading in the same process
  // could wait on them for ever. Such a process reads no more files.
  static std::atomic<bool> crashed{false};
  if (crashed)
    return (why =
                "an earlier file crashed Open CASCADE's reader in this process; read each file in a process of "
                "its own (as velio -j does)",
            false);
  bool ok = false;
  // Around the guard below: a crash caught there jumps past every destructor
  // inside it, and the handlers must still be put back.
  const OcctSignals signals;
  try {
    // A crash of the readers outside their own guards ends here, as an exception.
    OCC_CATCH_SIGNALS;
    if (ReadDocument(path, kind, options.timeLimit, doc, report, why)) {
      const UnitName* unit = FindUnit(report.unit);
      model.m_settings.m_ModelUnitsAndTolerances.m_unit_system = unit ? unit->system : ON::millimeters;
      ModelBuilder(doc, options.flatten, model, report).Build();
      ok = true;
    }
  } catch (const Standard_Failure& e) {
    why = std::string("the reader stopped on damaged data (") + e.DynamicType()->Name() + ")";
    if (e.IsKind(STANDARD_TYPE(OSD_Signal))) crashed = true;
    model.Destroy();
  }
  if (!doc.IsNull()) XCAFApp_Application::GetApplication()->Close(doc);
  return ok;
}

}  // namespace velocct
