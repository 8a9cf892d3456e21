/*
 * Checks the steps from triangles to a 3D PDF: choosing a camera, drawing the poster, saving it as
 * PNG, wrapping PRC bytes in a document, and reading triangles back out of PRC. Most tests build a
 * box, take its bounds, derive the default view and pass both on to the step under test. Results
 * are judged independently where possible, with a projection worked out here, libpng for the
 * picture and qpdf for the PDF.
 */
#include "Document3D.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <png.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

using doc3d::TriangleSet;
using doc3d::Vec3;

// An axis-aligned box as 12 triangles.
TriangleSet Box(Vec3 lo, Vec3 hi) {
  TriangleSet set;
  // The bits of i choose the low or high side for x, y and z, so corner 5 (binary 101) is high x,
  // low y, high z. The face table below relies on this numbering.
  for (int i = 0; i < 8; ++i)
    set.points.push_back({(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]});
  // Neighbours in each row differ in one bit, so the four corners run around the face and the
  // q[0]-q[2] diagonal splits it into two triangles without overlap.
  const uint32_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : quads) {
    set.triangles.push_back({q[0], q[1], q[2]});
    set.triangles.push_back({q[0], q[2], q[3]});
  }
  return set;
}

bool IsWhite(const doc3d::Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Where a world point lands in a picture of the given size, seen from `view`.
std::pair<double, double> Project(const doc3d::View& view, const Vec3& p, int w, int h) {
  // The first nine values are the camera's axes in world coordinates, three per axis, with z
  // pointing along the line of sight.
  auto c2w = view.CameraToWorld();
  Vec3 x{c2w[0], c2w[1], c2w[2]}, y{c2w[3], c2w[4], c2w[5]}, z{c2w[6], c2w[7], c2w[8]};
  Vec3 d{p[0] - view.eye[0], p[1] - view.eye[1], p[2] - view.eye[2]};
  auto dot = [](const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  // The field of view spans the shorter side: at 800 x 600 the focal length is 300 / tan(fov / 2)
  // pixels.
  double focal = 0.5 * std::min(w, h) / std::tan(0.5 * view.fov_degrees * M_PI / 180.0);
  double depth = dot(d, z);
  // The camera's X axis points to the viewer's left.
  return {0.5 * w - focal * dot(d, x) / depth, 0.5 * h - focal * dot(d, y) / depth};
}

TEST(DefaultView, FramesTheWholeBoxFromOutside) {
  // Besides a cube and a long thin slab, the cases hold a box shrunk to one point and a tiny flat
  // one, where a distance scaled from the size alone could come out as zero.
  const struct {
    Vec3 lo, hi;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}}, {{-500, 20, 3}, {900, 21, 4}}, {{5, 5, 5}, {5, 5, 5}}, {{0, 0, 0}, {1e-4, 2e-4, 0}}};
  for (const auto& c : cases) {
    TriangleSet box = Box(c.lo, c.hi);
    doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(box));
    auto c2w = view.CameraToWorld();
    // An orthonormal frame: X = Y x Z.
    EXPECT_NEAR(c2w[0], c2w[4] * c2w[8] - c2w[5] * c2w[7], 1e-12);
    EXPECT_GT(view.Distance(), 0);
    for (const Vec3& p : box.points) {
      auto [sx, sy] = Project(view, p, 800, 600);
      EXPECT_GT(sx, 0);
      EXPECT_LT(sx, 800);
      EXPECT_GT(sy, 0);
      EXPECT_LT(sy, 600);
    }
  }
}

TEST(Poster, ShowsTheModelInTheMiddleOnWhite) {
  TriangleSet box = Box({0, 0, 0}, {2, 1, 1});
  doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(box));
  doc3d::Image image = doc3d::RenderPoster(box, view, 160, 120);
  ASSERT_EQ(image.rgb.size(), 160u * 120 * 3);
  // Pixel (80, 60) is the middle of the 160 x 120 picture; the two opposite corners must stay
  // background.
  EXPECT_FALSE(IsWhite(image, 80, 60));
  EXPECT_TRUE(IsWhite(image, 0, 0));
  EXPECT_TRUE(IsWhite(image, 159, 119));
  // Faces at different angles to the light get different shades.
  std::set<int> shades;
  // Red alone is enough to tell shades apart. The white background counts as one of them, so three
  // shades mean at least two on the model.
  for (size_t i = 0; i < image.rgb.size(); i += 3) shades.insert(image.rgb[i]);
  EXPECT_GE(shades.size(), 3u);
}

TEST(Poster, EmptyAndBrokenInputGiveABlankPicture) {
  TriangleSet broken;
  broken.points = {{0, 0, 0}, {1, 0, 0}, {NAN, 1, 0}};
  // Each triangle is unusable in its own way: the first has a NaN corner, the second refers to
  // point 7 of three, and the third repeats a corner and has no area.
  broken.triangles = {{0, 1, 2}, {0, 1, 7}, {0, 0, 1}};
  for (const TriangleSet& set : {TriangleSet{}, broken}) {
    doc3d::Image image = doc3d::RenderPoster(set, doc3d::DefaultView(doc3d::BoundsOf(set)), 40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_TRUE(IsWhite(image, x, y));
  }
}

// A set just large enough to be drawn on two cores gives the picture of the
// same set drawn in one pass: overlapping coloured triangles at equal depth
// (the first drawn wins a tie) across the middle rows, where the bands meet.
TEST(Poster, DrawnOnTwoCoresItIsThePictureOfOnePass) {
  TriangleSet set;
  uint32_t seed = 7;
  // The fixed seed gives the same triangles on every run. The shift drops the low bits, which
  // repeat with short periods in this kind of generator.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  // Stops one triangle short of the split size, so the first picture is drawn in one pass.
  while (set.triangles.size() + 1 < doc3d::kPosterSplitTriangles) {
    // z takes only the values 0, 0.5, 1 and 1.5, so many overlapping triangles share a plane and
    // tie in depth.
    const double x = (next() % 1000) / 100.0, y = (next() % 1000) / 100.0, z = (next() % 4) * 0.5;
    const uint32_t base = static_cast<uint32_t>(set.points.size());
    set.points.push_back({x, y, z});
    set.points.push_back({x + 1.5, y + 0.2, z});
    set.points.push_back({x + 0.3, y + 1.7, z});
    set.triangles.push_back({base, base + 1, base + 2});
    const uint8_t c = static_cast<uint8_t>(next());
    set.corner_colours.push_back({doc3d::Rgb{c, 40, 200}, doc3d::Rgb{90, c, 10}, doc3d::Rgb{250, 250, c}});
  }
  // The same view serves both pictures. The triangle added later reuses point 0, so it brings no
  // new point that could move the camera.
  const doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(set));
  const doc3d::Image one_pass = doc3d::RenderPoster(set, view, 200, 150);
  // A degenerate triangle draws nothing, but takes the set to the size drawn on two cores.
  set.triangles.push_back({0, 0, 0});
  // Corner colours run parallel to the triangles, so the added triangle needs an entry too.
  set.corner_colours.push_back(set.corner_colours.back());
  ASSERT_EQ(set.triangles.size(), doc3d::kPosterSplitTriangles);
  const doc3d::Image two_cores = doc3d::RenderPoster(set, view, 200, 150);
  EXPECT_TRUE(one_pass.rgb == two_cores.rgb);
  std::set<std::vector<uint8_t>> colours;
  for (size_t i = 0; i + 2 < one_pass.rgb.size(); i += 3)
    colours.insert({one_pass.rgb[i], one_pass.rgb[i + 1], one_pass.rgb[i + 2]});
  EXPECT_GT(colours.size(), 100u);  // a busy picture, not a blank one
}

TEST(Poster, PngReadsBack) {
  veltest::ScratchDir dir;
  TriangleSet box = Box({0, 0, 0}, {1, 1, 1});
  doc3d::Image image = doc3d::RenderPoster(box, doc3d::DefaultView(doc3d::BoundsOf(box)), 64, 48);
  std::string error;
  ASSERT_TRUE(doc3d::WritePng(image, (dir / "p.png").string(), &error)) << error;

  png_image read{};
  // libpng requires the version to be set before the read begins. The format is set after the
  // header has been read and before the buffer is sized, because PNG_IMAGE_SIZE depends on it: 64
  // x 48 x 3 = 9216 bytes.
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, (dir / "p.png").c_str()));
  read.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(read.width, 64u);
  EXPECT_EQ(read.height, 48u);
  EXPECT_EQ(pixels, image.rgb);

  // The folder was never created, so writing has to fail, and the message must include the path.
  EXPECT_FALSE(doc3d::WritePng(image, (dir / "missing" / "p.png").string(), &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(Document, HoldsThePrcInAnActivated3DAnnotation) {
  // The explicit length keeps the zero byte after PRC, where a plain C string would end, and also
  // takes in the literal's terminating zero. The comparison below thus shows that binary data
  // survives whole.
  const std::string prc = std::string("PRC\0\x01\x02 not really a model", 26);
  TriangleSet box = Box({-1, -1, 0}, {1, 1, 3});
  doc3d::DocumentParts parts = doc3d::BuildDocument(prc, box, "Model", 320, 200);

  QPDF pdf;
  // QPDF reads from this buffer without copying it, so parts must outlive pdf.
  pdf.processMemoryFile("doc", parts.pdf.data(), parts.pdf.size());
  EXPECT_EQ(pdf.getPDFVersion(), "1.7");
  EXPECT_EQ(pdf.getExtensionLevel(), 3);
  auto pages = pdf.getAllPages();
  ASSERT_EQ(pages.size(), 1u);
  auto media = pages[0].getKey("/MediaBox");
  EXPECT_EQ(media.getArrayItem(2).getNumericValue(), 320);
  EXPECT_EQ(media.getArrayItem(3).getNumericValue(), 200);

  auto annots = pages[0].getKey("/Annots");
  ASSERT_EQ(annots.getArrayNItems(), 1);
  auto annot = annots.getArrayItem(0);
  EXPECT_EQ(annot.getKey("/Subtype").getName(), "/3D");
  // /PO activates the annotation when its page opens, without a click.
  EXPECT_EQ(annot.getKey("/3DA").getKey("/A").getName(), "/PO");
  auto stream = annot.getKey("/3DD");
  EXPECT_EQ(stream.getDict().getKey("/Subtype").getName(), "/PRC");
  // Generalized decoding undoes filters such as Flate, so the original bytes are compared whether
  // or not the stream was compressed.
  auto data = stream.getStreamData(qpdf_dl_generalized);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), prc);
  auto view = annot.getKey("/3DV");
  // Nine numbers for the axes and three for the camera position.
  EXPECT_EQ(view.getKey("/C2W").getArrayNItems(), 12);
  EXPECT_NEAR(view.getKey("/CO").getNumericValue(), parts.view.Distance(), 1e-6);
  // The normal appearance is what a viewer shows while the 3D content is not active.
  EXPECT_TRUE(annot.getKey("/AP").getKey("/N").isStream());
  EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Model");
}

TEST(Document, QpdfCheckAcceptsIt) {
  if (std::system("qpdf --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf program not installed";
  veltest::ScratchDir dir;
  TriangleSet box = Box({0, 0, 0}, {1, 2, 3});
  // Three bytes are enough as model data, since qpdf checks the PDF's structure and not the PRC
  // inside the stream.
  veltest::WriteFileBytes(dir / "d.pdf", doc3d::BuildDocument("PRC", box, "Model").pdf);
  std::string command = "qpdf --check '" + (dir / "d.pdf").string() + "' > /dev/null 2>&1";
  // qpdf also exits with a nonzero status for warnings, so these fail the test too.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace

namespace {

TEST(TrianglesFromPrc, ReadsTheTrianglesAsymptoteWrote) {
  const std::string prc = veltest::ReadFileBytes(veltest::RepoDir() / "tests/a3dlib/data/asy_triangles.prc");
  // A missing data file reads as an empty string; stopping here keeps that apart from a reader
  // failure.
  ASSERT_FALSE(prc.empty());
  doc3d::TriangleSet set;
  std::string error;
  ASSERT_TRUE(doc3d::TrianglesFromPrc(prc, set, error)) << error;
  ASSERT_EQ(set.triangles.size(), 2u);
  // The corners of (0,0,0) (4,0,0) (0,2,0) and (4,0,0) (4,2,1) (0,2,0).
  const Vec3 expected[2][3] = {{{0, 0, 0}, {4, 0, 0}, {0, 2, 0}}, {{4, 0, 0}, {4, 2, 1}, {0, 2, 0}}};
  // Corners are compared by position through the indices, so the reader may number its points
  // freely but must keep the order of triangles and corners.
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(set.points.at(set.triangles[t][k])[c], expected[t][k][c], 1e-6) << t << ' ' << k;
}

TEST(TrianglesFromPrc, RefusesWhatIsNotPrc) {
  doc3d::TriangleSet set;
  std::string error;
  // Nothing at all, a signature with nothing after it, and 200 bytes without a signature.
  for (const std::string& bytes : {std::string(), std::string("PRC"), std::string(200, '\xff')}) {
    EXPECT_FALSE(doc3d::TrianglesFromPrc(bytes, set, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
