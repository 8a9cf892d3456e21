// A small z-buffer renderer for the document's poster picture.
#include "Document3D.h"
#include "VectorMath.h"
#include "ON_Memory.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace doc3d {
namespace {

// The renderer's large buffers: on huge pages, so that their fresh memory
// faults in 2 MB at a time.
template <class T>
using Buffer = std::vector<T, ON_BlockAllocator<T>>;

struct ScreenPoint {
  double x, y, inv_depth;
};

// A triangle as it lands on the screen, with its pixel bounds and light.
struct ScreenTriangle {
  ScreenPoint s[3];
  double area;
  float shade;
  int x0, x1, y0, y1;
  size_t index;  // in the set, for its corner colours
};

// Projects the triangles [begin, end) of the set, in order, leaving out those
// that are degenerate, behind the eye or off any pixel.
void Project(const TriangleSet& set, const View& view, int w, int h, size_t begin, size_t end,
             Buffer<ScreenTriangle>& out) {
  const Vec3 forward = Unit(Sub(view.target, view.eye));
  const Vec3 up = Unit(Reject(view.up, forward));
  const Vec3 right = Cross(forward, up);
  const double focal = 0.5 * std::min(w, h) / std::tan(0.5 * view.fov_degrees * M_PI / 180.0);
  const double near_depth = 1e-6 * std::max(1.0, view.Distance());
  for (size_t ti = begin; ti < end; ++ti) {
    const auto& tri = set.triangles[ti];
    if (tri[0] >= set.points.size() || tri[1] >= set.points.size() || tri[2] >= set.points.size()) continue;
    const Vec3& a = set.points[tri[0]];
    const Vec3& b = set.points[tri[1]];
    const Vec3& c = set.points[tri[2]];
    Vec3 normal = Unit(Cross(Sub(b, a), Sub(c, a)));
    if (Dot(normal, normal) == 0) continue;  // degenerate or not finite

    ScreenTriangle t;
    t.index = ti;
    bool visible = true;
    const Vec3* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
      Vec3 d = Sub(*corners[k], view.eye);
      double depth = Dot(d, forward);
      if (!(depth > near_depth)) {
        visible = false;
        break;
      }
      t.s[k].x = 0.5 * w + focal * Dot(d, right) / depth;
      t.s[k].y = 0.5 * h - focal * Dot(d, up) / depth;
      t.s[k].inv_depth = 1.0 / depth;
    }
    if (!visible) continue;

    // Head-lamp light along the line of sight, so flat faces shade evenly; both
    // sides of a face are lit.
    double lambert = std::fabs(Dot(normal, forward));
    t.shade = static_cast<float>(0.22 + 0.78 * lambert);

    const ScreenPoint* s = t.s;
    t.area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (t.area == 0 || !std::isfinite(t.area)) continue;
    t.x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    t.x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    t.y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    t.y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    if (t.x0 > t.x1 || t.y0 > t.y1) continue;
    out.push_back(t);
  }
}

// Draws the rows [row_begin, row_end) of every projected triangle, in order:
// the nearest wins, and of equally near ones the first.
void Fill(const TriangleSet& set, const Buffer<ScreenTriangle>& triangles, int w, int row_begin, int row_end,
          Buffer<double>& inv_depth_buffer, Buffer<float>& colour) {
  const float base[3] = {0.62f, 0.70f, 0.84f};
  const bool coloured = !set.corner_colours.empty() && set.corner_colours.size() == set.triangles.size();
  for (const ScreenTriangle& t : triangles) {
    const ScreenPoint* s = t.s;
    const double area = t.area;
    const float shade = t.shade;
    const int y_first = std::max(t.y0, row_begin), y_last = std::min(t.y1, row_end - 1);
    for (int y = y_first; y <= y_last; ++y) {
      double py = y + 0.5;
      for (int x = t.x0; x <= t.x1; ++x) {
        double px = x + 0.5;
        double w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
        double w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
        double w2 = 1.0 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        double inv_depth = w0 * s[0].inv_depth + w1 * s[1].inv_depth + w2 * s[2].inv_depth;
        size_t at = static_cast<size_t>(y) * w + x;
        if (inv_depth <= inv_depth_buffer[at]) continue;
        inv_depth_buffer[at] = inv_depth;
        if (!coloured) {
          for (int k = 0; k < 3; ++k) colour[at * 3 + k] = base[k] * shade;
          continue;
        }
        // Corner colours blended with perspective-correct weights. Dark colours are
        // lifted towards grey (black by up to kDarkLift) so that the shading still
        // shows their shape; saturated colours stay as they are.
        constexpr double kDarkLift = 0.3;
        const auto& cc = set.corner_colours[t.index];
        const double p0 = w0 * s[0].inv_depth / inv_depth, p1 = w1 * s[1].inv_depth / inv_depth;
        const double p2 = 1.0 - p0 - p1;
        double rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = (p0 * cc[0][k] + p1 * cc[1][k] + p2 * cc[2][k]) / 255.0;
        const double lift = kDarkLift * (1.0 - std::max({rgb[0], rgb[1], rgb[2]}));
        for (int k = 0; k < 3; ++k) colour[at * 3 + k] = static_cast<float>(rgb[k] + lift) * shade;
      }
    }
  }
}

// Renders at the given size into a colour buffer; the caller downsamples. A
// large set is projected in two halves and drawn in two bands of rows, each on
// its own core: every pixel still sees the triangles in the set's order, so the
// picture is the one a single pass draws.
void Rasterise(const TriangleSet& set, const View& view, int w, int h, Buffer<float>& colour) {
  Buffer<double> inv_depth_buffer(static_cast<size_t>(w) * h, 0.0);
  const size_t n = set.triangles.size();
  Buffer<ScreenTriangle> projected;
  projected.reserve(n);
  if (n < kPosterSplitTriangles || std::thread::hardware_concurrency() < 2) {
    Project(set, view, w, h, 0, n, projected);
    Fill(set, projected, w, 0, h, inv_depth_buffer, colour);
    return;
  }
  // Runs `work` on a thread of its own if one can be had, else here and now.
  auto on_second_core = [](auto work) {
    try {
      return std::thread(work);
    } catch (const std::system_error&) {
      work();
      return std::thread();
    }
  };
  Buffer<ScreenTriangle> second_half;
  second_half.reserve(n - n / 2);
  std::thread projecting = on_second_core([&] { Project(set, view, w, h, n / 2, n, second_half); });
  Project(set, view, w, h, 0, n / 2, projected);
  if (projecting.joinable()) projecting.join();
  projected.insert(projected.end(), second_half.begin(), second_half.end());
  std::thread filling = on_second_core([&] { Fill(set, projected, w, h / 2, h, inv_depth_buffer, colour); });
  Fill(set, projected, w, 0, h / 2, inv_depth_buffer, colour);
  if (filling.joinable()) filling.join();
}

}  // namespace

Image RenderPoster(const TriangleSet& set, const View& view, int width, int height) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  constexpr int kSamples = 2;  // 2 x 2 samples a pixel
  const int w = width * kSamples, h = height * kSamples;
  Buffer<float> colour(static_cast<size_t>(w) * h * 3, 1.0f);
  Rasterise(set, view, w, h, colour);

  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        float sum = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            sum += colour[(static_cast<size_t>(y * kSamples + sy) * w + (x * kSamples + sx)) * 3 + k];
        float v = sum / (kSamples * kSamples);
        image.rgb[(static_cast<size_t>(y) * width + x) * 3 + k] =
            static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
  return image;
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  if (image.width <= 0 || image.height <= 0 || image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
    return fail("no picture to write");
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return fail("cannot open for writing");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("write failed");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.rgb.data() + static_cast<size_t>(y) * image.width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) return fail("write failed");
  return true;
}

}  // namespace doc3d
