// What one conversion wrote and what it left out, by kind, with the reason:
// the line every conversion prints, and the test of an empty result.
#pragma once

#include <string>
#include <vector>

#include "opennurbs.h"

class ConversionSummary {
 public:
  // Counts of what the output holds, by kind ("mesh", "point", "curve", "object").
  void Wrote(const std::string& kind, long long count);
  void WroteTriangles(long long count) { triangles_ += count; }
  // Objects of the input that the output does not hold, and why ("STL holds
  // surfaces only", "hidden").
  void LeftOut(const std::string& kind, long long count, const std::string& why);
  // A line of detail shown under the summary (an object that could not be meshed).
  void Note(const std::string& line) { notes_.push_back(line); }
  // Objects the input held, so that an output holding none of them is noticed.
  void InputHeld(long long objects) { inputObjects_ += objects; }

  long long Written() const;
  bool EmptyResult() const { return inputObjects_ > 0 && Written() == 0; }
  // Why an empty result is not written: "nothing to write; left out: ...".
  std::string EmptyResultText() const;
  // "wrote 3 meshes (41 210 triangles); left out: 117 curves, 8 text dots (STL holds surfaces only)"
  std::string Line() const;
  // "117 curves, 8 text dots (STL holds surfaces only); 2 breps (hidden)"; empty when nothing was.
  std::string LeftOutText() const;
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  struct Count {
    std::string kind;
    long long count = 0;
  };
  struct Group {
    std::string why;
    std::vector<Count> counts;
  };
  std::vector<Count> wrote_;
  long long triangles_ = 0;
  std::vector<Group> leftOut_;
  std::vector<std::string> notes_;
  long long inputObjects_ = 0;
};

// The kind of object of an openNURBS class, as users name it ("brep", "curve",
// "text dot", "annotation").
std::string KindOfClass(const std::string& className);
// "3 meshes", "1 mesh", "41 210 triangles".
std::string CountOf(long long count, const std::string& kind);
// Triangles of a mesh: quads count twice.
long long TriangleCount(const ON_Mesh& mesh);
