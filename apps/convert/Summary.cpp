/*
 * Tallies what one conversion wrote and left out, and words those tallies for the user. Wrote and
 * LeftOut add counts as the caller learns them, merging equal kinds; LeftOut also groups them by
 * reason. Line and LeftOutText then read the tallies without changing them, listing entries in the
 * order they first came in. Kind names come from KindOfClass, which turns an openNURBS class name
 * into a user's word, and CountOf puts number and kind together.
 */
#include "Summary.h"

#include <algorithm>

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test runs first: without it the unsigned subtraction would wrap for a text shorter
  // than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Plural(const std::string& kind) {
  if (EndsWith(kind, "sh") || EndsWith(kind, "ss") || EndsWith(kind, "x")) return kind + "es";
  return kind + "s";
}

// Thousands apart by a space: "41 210".
std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits still to come are a multiple of three: for 41210 that is i
    // = 2, with three digits left, giving "41 210".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

}  // namespace

std::string CountOf(long long count, const std::string& kind) {
  return Grouped(count) + " " + (count == 1 ? kind : Plural(kind));
}

long long TriangleCount(const ON_Mesh& mesh) { return mesh.FaceCount() + mesh.QuadCount(); }

std::string KindOfClass(const std::string& c) {
  static const struct {
    const char* prefix;
    const char* kind;
  } kKinds[] = {
      {"ON_Brep", "brep"},
      {"ON_Extrusion", "extrusion"},
      {"ON_SubD", "SubD"},
      {"ON_Mesh", "mesh"},
      {"ON_PointCloud", "point cloud"},
      {"ON_Point", "point"},
      {"ON_TextDot", "text dot"},
      {"ON_AnnotationTextDot", "text dot"},
      {"ON_InstanceRef", "block instance"},
      {"ON_InstanceDefinition", "block definition"},
      {"ON_Hatch", "hatch"},
      {"ON_Light", "light"},
      {"ON_DetailView", "detail view"},
      {"ON_ClippingPlaneSurface", "clipping plane"},
  };
  // Whole names are compared, and before the looser tests below: ON_ClippingPlaneSurface would
  // otherwise end up as "surface" and ON_AnnotationTextDot as "annotation".
  for (const auto& k : kKinds)
    if (c == k.prefix) return k.kind;
  // ON_CurveOnSurface is named here because it ends in "Surface" and the next test would claim it.
  if (EndsWith(c, "Curve") || c == "ON_CurveOnSurface") return "curve";
  if (EndsWith(c, "Surface")) return "surface";
  if (c.find("Annotation") != std::string::npos || c.find("Dimension") != std::string::npos ||
      c.find("Leader") != std::string::npos || c.find("TextEntity") != std::string::npos || c == "ON_Text")
    return "annotation";
  std::string kind = c.rfind("ON_", 0) == 0 ? c.substr(3) : c;
  return kind.empty() ? "object" : kind;
}

void ConversionSummary::Wrote(const std::string& kind, long long count) {
  // Zero counts make no entry, so an empty list means that nothing was written.
  if (count <= 0) return;
  auto it = std::find_if(wrote_.begin(), wrote_.end(), [&](const Count& c) { return c.kind == kind; });
  if (it == wrote_.end())
    wrote_.push_back({kind, count});
  else
    it->count += count;
}

void ConversionSummary::LeftOut(const std::string& kind, long long count, const std::string& why) {
  if (count <= 0) return;
  auto g = std::find_if(leftOut_.begin(), leftOut_.end(), [&](const Group& x) { return x.why == why; });
  // insert returns the new group's place, which matters because growing the vector can invalidate
  // g.
  if (g == leftOut_.end()) g = leftOut_.insert(leftOut_.end(), Group{why, {}});
  auto it = std::find_if(g->counts.begin(), g->counts.end(), [&](const Count& c) { return c.kind == kind; });
  if (it == g->counts.end())
    g->counts.push_back({kind, count});
  else
    it->count += count;
}

long long ConversionSummary::Written() const {
  long long n = 0;
  for (const Count& c : wrote_) n += c.count;
  return n;
}

std::string ConversionSummary::LeftOutText() const {
  std::string text;
  for (size_t g = 0; g < leftOut_.size(); ++g) {
    if (g > 0) text += "; ";
    for (size_t i = 0; i < leftOut_[g].counts.size(); ++i)
      text += (i > 0 ? ", " : "") + CountOf(leftOut_[g].counts[i].count, leftOut_[g].counts[i].kind);
    text += " (" + leftOut_[g].why + ")";
  }
  return text;
}

std::string ConversionSummary::EmptyResultText() const {
  return "nothing to write; left out: " + LeftOutText() + " (--allow-empty writes the file all the same)";
}

std::string ConversionSummary::Line() const {
  std::string line = "wrote ";
  if (wrote_.empty()) line += "nothing";
  for (size_t i = 0; i < wrote_.size(); ++i) {
    if (i > 0) line += ", ";
    line += CountOf(wrote_[i].count, wrote_[i].kind);
    if (wrote_[i].kind == "mesh") line += " (" + CountOf(triangles_, "triangle") + ")";
  }
  if (!leftOut_.empty()) line += "; left out: " + LeftOutText();
  return line;
}
