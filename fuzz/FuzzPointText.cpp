#include "FuzzPointText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VelTXT.h"
#include "../Source/Libraries/VelIO/formats/txt/PointText.h"

bool VelFuzzPointText(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return false;
  const int layout = data[0] % 10 - 1;
  std::string delimiters;
  const char pool[] = ",; \t|:\"/";
  for (int bit = 0; bit < 8; ++bit)
    if (data[1] & (1u << bit)) delimiters += pool[bit];
  const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);

  // The reader on the bytes as a stream (fmemopen refuses an empty buffer).
  bool read = false;
  if (!file.empty()) {
    if (FILE* fp = fmemopen(const_cast<char*>(file.data()), file.size(), "r")) {
      ON_ClassArray<Vel3dPoint> points;
      if (layout >= 0 && layout < VelTXT::kLayoutCount) read = velio::ReadPointLines(fp, layout, delimiters, points);
      std::fclose(fp);
      for (int i = 0; i < points.Count(); ++i) {
        const ON_3dPoint& p = points[i].m_point;
        // Every point read has real coordinates.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
      }
    }
  }

  // The in-place line helpers on the same bytes.
  std::string line = file;
  VelTXT::CleanLine(line.data());
  line = file;
  VelTXT::CleanLine(line.data(), CString(delimiters));
  line = file;
  VelTXT::RemoveNewLine(line.data());
  return read;
}
