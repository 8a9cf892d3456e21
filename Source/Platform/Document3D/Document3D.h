// A 3D document from a triangle model: the default view that frames it, a shaded
// poster picture of it from that view, and a one-page PDF holding the model's
// PRC stream in a 3D annotation with the poster as its appearance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace doc3d {

using Vec3 = std::array<double, 3>;

using Rgb = std::array<uint8_t, 3>;

// Points and triangles as three point indices each; optionally a colour for each
// corner of each triangle (empty when the model has none).
struct TriangleSet {
  std::vector<Vec3> points;
  std::vector<std::array<uint32_t, 3>> triangles;
  std::vector<std::array<Rgb, 3>> corner_colours;  // empty, or one entry per triangle

  bool Empty() const { return triangles.empty(); }
};

// The triangles of every 3D tessellation of a PRC file; false with a reason when
// the file cannot be decoded.
bool TrianglesFromPrc(const std::string& prc_bytes, TriangleSet& out, std::string& error);

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool valid = false;
};

// Bounds of the points that triangles use; invalid for an empty set.
Bounds BoundsOf(const TriangleSet& set);

// A perspective camera as a 3D view describes it.
struct View {
  Vec3 eye{0, 0, 0};
  Vec3 target{0, 0, 0};
  Vec3 up{0, 0, 1};           // orthogonal to the viewing direction
  double fov_degrees = 30.0;  // along the picture's smaller side
  // Camera-to-world matrix as a PDF 3D view stores it: X, Y, Z axes, then the eye;
  // Z runs from the eye to the target, Y is up, X = Y x Z.
  std::array<double, 12> CameraToWorld() const;
  double Distance() const;
};

// Looks at the centre of the bounds from the front, right and above, far enough
// for the whole bounding sphere to fit the field of view with a margin.
View DefaultView(const Bounds& bounds);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// The colour of triangles without colours of their own.
constexpr Rgb kDefaultShadeColour{158, 179, 214};

// Shaded rendering (head-lamp light, both faces lit) on a white background; corner
// colours, where the set has them, are blended across each triangle. Sets of
// kPosterSplitTriangles triangles and more are drawn on two cores, to the same
// picture.
constexpr size_t kPosterSplitTriangles = 20000;

Image RenderPoster(const TriangleSet& set, const View& view, int width, int height);

// Writes an 8-bit RGB PNG; false with a reason when the file cannot be written.
bool WritePng(const Image& image, const std::string& path, std::string* error);

struct DocumentParts {
  std::string pdf;  // the document's bytes
  Image poster;
  View view;
};

// Builds the PDF: one page the size of the poster (1 pixel = 1 point) whose 3D
// annotation holds `prc` as a /PRC stream, activates when the page opens and shows
// the poster to viewers without 3D support. `set` is the model the PRC holds.
DocumentParts BuildDocument(const std::string& prc, const TriangleSet& set, const std::string& title,
                            int poster_width = 800, int poster_height = 600);

// The PDF alone, around a poster already rendered from `view`.
std::string WritePdf(const std::string& prc, const Image& poster, const View& view, const std::string& title);

}  // namespace doc3d
