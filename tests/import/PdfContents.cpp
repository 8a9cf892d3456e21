/*
 * Turns PRC and PDF bytes into values a test can compare. One path flattens source meshes into a
 * list of corner coordinates, for comparison with decoded ones; another takes a PDF apart to its
 * PRC stream, whose sections can then be inflated and fingerprinted. The functions share no state,
 * and those that can fail on their input return an empty string or false.
 */
#include "PdfContents.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "PRCZlib.h"
#include "TestFiles.h"

namespace importtest {

std::vector<double> ExpectedCorners(const ON_ClassArray<ON_Mesh>& meshes, int& triangles) {
  ON_Mesh merged;
  for (int i = 0; i < meshes.Count(); ++i) merged.Append(meshes[i]);
  // Splitting comes after merging, so the triangle count and corner order are those of the whole
  // merged mesh. Each triangle adds 9 doubles: 2 triangles give 18.
  merged.ConvertQuadsToTriangles();
  triangles = merged.FaceCount();
  std::vector<double> corners;
  corners.reserve(9 * static_cast<size_t>(triangles));
  for (int i = 0; i < triangles; ++i)
    for (int k = 0; k < 3; ++k) {
      const ON_3fPoint& p = merged.m_V[merged.m_F[i].vi[k]];
      corners.insert(corners.end(), {double(p.x), double(p.y), double(p.z)});
    }
  return corners;
}

uint64_t Fingerprint(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

std::string PlainPrcSections(const std::string& prc) {
  // The sum is 71, where the table of 32-bit offsets begins. Entry 0 is skipped; entries 1 to 5
  // sit at 75 to 91, the model file's at 95 and the end at 99.
  constexpr size_t kOffsetsAt = 3 + 8 + 32 + 4 + 16 + 4 + 4;  // start header, structure count, uuid, reserved, 6
  const auto u32 = [&prc](size_t at) {
    uint32_t v = 0;
    // A read past the end yields 0, which then fails the ascending check below, so a truncated
    // file gives "".
    if (at + 4 <= prc.size()) std::memcpy(&v, prc.data() + at, 4);
    return static_cast<size_t>(v);
  };
  std::vector<size_t> starts;
  for (int i = 1; i < 6; ++i) starts.push_back(u32(kOffsetsAt + 4 * static_cast<size_t>(i)));
  starts.push_back(u32(kOffsetsAt + 24));  // the model file
  starts.push_back(u32(kOffsetsAt + 28));  // the end
  std::string plain;
  // Seven boundaries make six sections, each running up to the start of the next.
  for (size_t s = 0; s + 1 < starts.size(); ++s) {
    if (starts[s] >= starts[s + 1] || starts[s + 1] > prc.size()) return "";
    std::string error;
    std::vector<uint8_t> out;
    if (!prc::Inflate(reinterpret_cast<const uint8_t*>(prc.data()) + starts[s], starts[s + 1] - starts[s],
                      size_t{1} << 30, out, error))
      return "";
    plain.append(out.begin(), out.end());
  }
  return plain;
}

long FirstDifference(const std::vector<double>& a, const std::vector<double>& b) {
  // A size mismatch also reports 0, so callers cannot tell it from a difference in the first
  // coordinate.
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return static_cast<long>(i);
  return -1;
}

bool QpdfChecks(const std::string& pdf, std::string& output) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "model.pdf", pdf);
  const std::string command =
      "qpdf --check '" + (dir / "model.pdf").string() + "' > '" + (dir / "check.txt").string() + "' 2>&1";
  // Any non-zero exit counts as failure, including the one qpdf uses for warnings alone.
  const int status = std::system(command.c_str());
  output = veltest::ReadFileBytes(dir / "check.txt");
  return status == 0;
}

std::string PrcStreamOf(const std::string& pdfBytes, std::string& why) {
  QPDF pdf;
  // QPDF reads from the caller's buffer without copying it, so pdfBytes must outlive pdf. Bytes it
  // cannot parse raise an exception rather than filling why.
  pdf.processMemoryFile("model.pdf", pdfBytes.data(), pdfBytes.size());
  std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  // The comma operator stores the reason first and then returns the empty string; the later checks
  // do the same.
  if (pages.size() != 1) return why = "pages: " + std::to_string(pages.size()), "";
  QPDFObjectHandle annots = pages[0].getKey("/Annots");
  if (!annots.isArray() || annots.getArrayNItems() < 1) return why = "no annotations", "";
  QPDFObjectHandle stream = annots.getArrayItem(0).getKey("/3DD");
  if (!stream.isStream()) return why = "no 3D stream", "";
  QPDFObjectHandle subtype = stream.getDict().getKey("/Subtype");
  if (!subtype.isName() || subtype.getName() != "/PRC") return why = "3D stream is not /PRC", "";
  // Generalized decoding undoes filters such as Flate, so the result is the PRC file itself and
  // not its compressed form.
  auto data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

}  // namespace importtest
