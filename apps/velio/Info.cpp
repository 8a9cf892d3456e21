/*
 * Describes a model file as an ordered list of named values and prints it as aligned text or as
 * one JSON object. PrintInfo records the file's name, format and size, then passes the same Report
 * to the reader for that format, which adds its own items; the order of adding is the order of
 * printing. IGES files are surveyed entry by entry first, then go either through the exact route
 * shared with STEP or, in classic mode, through a temporary 3DM file described by the 3DM route.
 * The report is printed only after the reader has succeeded; otherwise the caller gets false and a
 * text in `error`.
 */
#include "Info.h"
#include "WholeModel.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "Staging.h"
#include "LibraryCalls.h"
#include "VelExchange.h"
#include "VelIO80.h"

namespace {

// An ordered report of named values; printed as aligned text or as JSON.
class Report {
 public:
  void Add(const std::string& key, const std::string& text) { items_.push_back({key, Quote(text), text}); }
  void Add(const std::string& key, long long number) {
    items_.push_back({key, std::to_string(number), std::to_string(number)});
  }
  // A box that nothing was added to is invalid and shows as null in JSON and "none" in text,
  // rather than as made-up corners.
  void Add(const std::string& key, const ON_BoundingBox& box) {
    if (!box.IsValid()) {
      items_.push_back({key, "null", "none"});
      return;
    }
    const std::string json = "{\"min\": [" + Number(box.m_min.x) + ", " + Number(box.m_min.y) + ", " +
                             Number(box.m_min.z) + "], \"max\": [" + Number(box.m_max.x) + ", " + Number(box.m_max.y) +
                             ", " + Number(box.m_max.z) + "]}";
    const std::string text = "(" + Number(box.m_min.x) + ", " + Number(box.m_min.y) + ", " + Number(box.m_min.z) +
                             ") to (" + Number(box.m_max.x) + ", " + Number(box.m_max.y) + ", " + Number(box.m_max.z) +
                             ")";
    items_.push_back({key, json, text});
  }
  // Counts by name, in name order.
  void Add(const std::string& key, const std::map<std::string, long long>& counts) {
    // The JSON string starts with its brace, so a size above 1 means an entry came before and a
    // comma is due; the text starts empty. Counts of 4 for "110" and 2 for "126" give {"110": 4,
    // "126": 2} and "110 4, 126 2".
    std::string json = "{", text;
    for (const auto& [name, count] : counts) {
      json += (json.size() > 1 ? ", " : "") + Quote(name) + ": " + std::to_string(count);
      text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    items_.push_back({key, json + "}", text.empty() ? "none" : text});
  }
  // A list of records already in JSON, with their text forms.
  void AddList(const std::string& key, const std::vector<std::pair<std::string, std::string>>& records) {
    std::string json = "[", text;
    for (const auto& [j, t] : records) {
      // The first half of a record goes in unquoted, so callers must pass a complete JSON value,
      // with any strings in it already through Quote.
      json += (json.size() > 1 ? ", " : "") + j;
      text += (text.empty() ? "" : "; ") + t;
    }
    items_.push_back({key, json + "]", text.empty() ? "none" : text});
  }

  // The items of `other` named in `keys`, their names prefixed.
  void Append(const Report& other, std::initializer_list<const char*> keys, const std::string& prefix) {
    // The order follows `keys`, not `other`, and a key that `other` lacks is skipped. The prefix
    // is joined as it is, so it must bring its own space: "3dm " makes "3dm objects". `other` must
    // be a different report, since adding to the list being walked would invalidate the loop.
    for (const char* key : keys)
      for (const Item& item : other.items_)
        if (item.key == key) items_.push_back({prefix + item.key, item.json, item.text});
  }

  // Values were put into both forms when added, so printing only picks one. In text, names are
  // padded to 12 characters; a longer one such as "faces not converted" pushes its value to the
  // right.
  void Print(bool json) const {
    if (json) {
      std::printf("{");
      for (size_t i = 0; i < items_.size(); ++i)
        std::printf("%s%s: %s", i ? ", " : "", Quote(items_[i].key).c_str(), items_[i].json.c_str());
      std::printf("}\n");
      return;
    }
    for (const Item& item : items_) std::printf("%-12s %s\n", item.key.c_str(), item.text.c_str());
  }

  static std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
      if (c == '"' || c == '\\')
        out += '\\', out += static_cast<char>(c);
      else if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\t')
        out += "\\t";
      else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      } else
        out += static_cast<char>(c);
    }
    return out + "\"";
  }
  static std::string Number(double v) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Seventeen significant digits let a double be read back exactly, at the price of 0.1 showing
    // as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }

 private:
  // `json` must be a finished JSON value, because Print writes it without quoting; `text` is the
  // form for the terminal.
  struct Item {
    std::string key, json, text;
  };
  std::vector<Item> items_;
};

// CString does the conversion from wide characters; the returned string is copied from it before
// it goes out of scope.
std::string Narrow(const ON_wString& text) {
  const CString narrow(static_cast<const wchar_t*>(text));
  return static_cast<const char*>(narrow);
}

long long Triangles(const ON_Mesh& mesh) {
  long long n = 0;
  // A quad counts as two triangles, so a mesh of 10 quads and 3 triangles gives 23.
  for (int i = 0; i < mesh.FaceCount(); ++i) n += mesh.m_F[i].IsQuad() ? 2 : 1;
  return n;
}

void AddMeshes(Report& report, const ON_ClassArray<ON_Mesh>& meshes) {
  long long vertices = 0, triangles = 0;
  ON_BoundingBox box;
  for (int i = 0; i < meshes.Count(); ++i) {
    vertices += meshes[i].VertexCount();
    triangles += Triangles(meshes[i]);
    // The second argument says whether to grow the box. It is false until the box is valid, so the
    // first mesh starts it and later ones extend it, without the unset corners being mixed in.
    meshes[i].GetBoundingBox(box, box.IsValid());
  }
  report.Add("meshes", meshes.Count());
  report.Add("vertices", vertices);
  report.Add("triangles", triangles);
  report.Add("bounding box", box);
}

bool Info3DM(const std::string& file, Report& report, std::string& error) {
  ONX_Model model;
  if (!ReadModel(file, model, error)) return false;
  report.Add("version", model.m_3dm_file_version);
  report.Add("objects", model.m_object_table.Count());
  std::map<std::string, long long> classes;
  ON_BoundingBox box;
  long long meshes = 0, triangles = 0;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Object* object = model.m_object_table[i].m_object;
    // An entry without an object is still in the "objects" count above, so the class counts can
    // add up to less.
    if (!object) continue;
    ++classes[static_cast<const char*>(Vel3DM::GetObjectClassName(object))];
    if (const ON_Geometry* g = ON_Geometry::Cast(object)) g->GetBoundingBox(box, box.IsValid());
    if (const ON_Mesh* mesh = ON_Mesh::Cast(object)) {
      ++meshes;
      triangles += Triangles(*mesh);
    }
  }
  report.Add("classes", classes);
  // Shown only when something was skipped, so a reader of the JSON can't count on this key; the
  // same goes for "notes".
  if (model.m_skipped_object_count > 0) report.Add("not read", model.m_skipped_object_count);
  report.Add("lights", model.m_light_table.Count());
  std::vector<std::pair<std::string, std::string>> layers;
  for (int i = 0; i < model.m_layer_table.Count(); ++i) {
    const ON_Layer& layer = model.m_layer_table[i];
    const std::string name = Narrow(layer.LayerName());
    const ON_Color c = layer.Color();
    char colour[16];
    // Two hex digits per channel, without alpha: (40, 90, 200) becomes #285ac8. That leaves
    // nothing to escape, so the colour goes into the JSON without Quote.
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.Red(), c.Green(), c.Blue());
    layers.push_back({"{\"name\": " + Report::Quote(name) + ", \"color\": \"" + colour + "\"}", name + " " + colour});
  }
  report.AddList("layers", layers);
  report.Add("mesh objects", meshes);
  report.Add("triangles", triangles);
  report.Add("bounding box", box);
  const ON_3dmNotes& notes = model.m_properties.m_Notes;
  if (!notes.m_notes.IsEmpty()) report.Add("notes", Narrow(notes.m_notes));
  return true;
}

// A STEP or IGES file read exactly: its product tree, unit and shapes, and
// the breps, curves and points they become.
bool InfoExchange(const std::string& file, Report& report, std::string& error) {
  ONX_Model model;
  VelExchangeReport r;
  if (!VelExchange::ReadModel(CString(file.c_str()), model, nullptr, &r))
    return (error = Text(VelExchange::GetError()) + "\n  " + Text(VelExchange::GetReadFailure()), false);
  // These figures come from the reader's own report of the source file; the "3dm" ones further
  // down are counted from the model built out of it.
  report.Add("unit", r.unit);
  report.Add("products", r.products);
  report.Add("solids", r.solids);
  report.Add("shells", r.shells);
  report.Add("faces", r.faces);
  report.Add("faces not converted", r.failedFaces);
  report.Add("free curves", r.freeCurves);
  report.Add("points", r.points);
  report.Add("colours", r.colours);
  report.Add("layers", r.layers);
  std::vector<std::pair<std::string, std::string>> tree;
  for (const std::string& line : r.tree) tree.push_back({Report::Quote(line), line});
  report.AddList("product tree", tree);
  // Block members are placed by their instances, whose boxes hold them.
  ON_BoundingBox box;
  int objects = 0;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    // Skipping block members also keeps them out of the count: a definition of five parts placed
    // twice, with nothing else in the model, gives 2 objects and 1 block definition.
    if (mo.m_attributes.Mode() == ON::idef_object) continue;
    ++objects;
    if (const ON_Geometry* g = ON_Geometry::Cast(mo.m_object)) g->GetBoundingBox(box, box.IsValid());
  }
  report.Add("3dm objects", objects);
  report.Add("3dm block definitions", model.m_idef_table.Count());
  report.Add("bounding box", box);
  return true;
}

// An IGES file: its entries by type, and what the exact route makes of it
// (with `classic`, what the library's IGES reader makes of it in 3DM, read
// from a conversion into a private temporary folder).
bool InfoIGES(const std::string& file, bool classic, Report& report, std::string& error) {
  VelIGESSurvey survey;
  // The survey runs in both modes and comes first, so a file it can't read fails here before any
  // conversion is tried.
  if (!VelIGES::SurveyFile(CString(file.c_str()), survey)) {
    error = Text(VelIGES::GetError());
    if (!VelIGES::GetReadFailure().IsEmpty()) error += "\n  " + Text(VelIGES::GetReadFailure());
    return false;
  }
  // Types listed in text order, as the report lists names.
  const auto byName = [](const std::map<int, long long>& counts) {
    std::map<std::string, long long> named;
    for (const auto& [type, count] : counts) named[std::to_string(type)] = count;
    return named;
  };
  const std::map<std::string, long long> entries = byName(survey.entries), converted = byName(survey.converted);
  long long total = 0;
  for (const auto& [type, count] : entries) total += count;
  report.Add("entries", total);
  report.Add("entity types", entries);
  report.Add("converted", converted);
  // The exact route adds its items after the survey's in the same report.
  if (!classic) return InfoExchange(file, report, error);
  StagingFolder folder(VelTempFolder());
  if (!folder.Made()) return (error = "cannot make a temporary folder: " + folder.Error(), false);
  const std::string model3dm = (folder.Path() / "converted.3dm").string();
  // Starts from default settings; apart from these two, nothing the caller chose reaches this
  // conversion.
  ConvertSettings settings;
  settings.classic = true;
  settings.allowEmpty = true;  // an IGES file of nothing this reader takes is still described
  ConversionSummary summary;
  if (!ConvertFile(file, Format::IGES, model3dm, Format::ThreeDM, settings, summary, error)) return false;
  // A separate report keeps facts about the intermediate file, such as its 3DM version, out of the
  // result. Only the four items named below are copied, with a prefix that sets them apart from
  // the survey's.
  Report model;
  if (!Info3DM(model3dm, model, error)) return false;
  report.Append(model, {"objects", "classes", "layers", "bounding box"}, "3dm ");
  return true;
}

}  // namespace

bool PrintInfo(const std::string& file, Format format, const ConvertSettings& settings, bool json, std::string& error) {
  Report report;
  std::error_code ec;
  // The error_code form reports a missing or unreadable file through `ec` instead of throwing, and
  // stops here before a reader is called.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return (error = "cannot open the file: " + ec.message(), false);
  report.Add("file", file);
  report.Add("format", FormatName(format));
  report.Add("bytes", static_cast<long long>(size));
  const CString name(file.c_str());
  switch (format) {
    case Format::ThreeDM:
      if (!Info3DM(file, report, error)) return false;
      break;
    case Format::STL:
    case Format::OBJ:
    case Format::RP: {
      ON_ClassArray<ON_Mesh> meshes;
      if (!ReadMeshes(file, format, settings, meshes, error)) return false;
      AddMeshes(report, meshes);
      break;
    }
    case Format::Points: {
      ON_ClassArray<Vel3dPoint> points;
      // The library keeps its last error between calls; clearing it keeps an older message from
      // being reported for this read.
      VelTXT::SetError("");
      if (!VelTXT::Read(name, settings.layout, CString(settings.delimiters.c_str()), &points))
        return (error = static_cast<const char*>(VelTXT::GetError()), false);
      ON_BoundingBox box;
      // Grows as the mesh boxes do: the first point sets both corners, so a single point gives a
      // box of zero size that is still valid.
      for (int i = 0; i < points.Count(); ++i) box.Set(points[i].m_point, box.IsValid());
      report.Add("points", points.Count());
      report.Add("bounding box", box);
      break;
    }
    case Format::IGES:
      if (!InfoIGES(file, settings.classic, report, error)) return false;
      break;
    case Format::STEP:
      if (!InfoExchange(file, report, error)) return false;
      break;
    // The items added so far are dropped with the report, which is never printed on this path.
    default: return (error = std::string("the library does not read ") + FormatName(format) + " files", false);
  }
  report.Print(json);
  return true;
}
