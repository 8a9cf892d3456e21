// Small facet-record sets and helpers shared by the RP tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "RPFormat.h"

namespace rptest {

// `count` facet records with varied floats and attributes (deterministic).
inline rptk::Bytes Records(uint32_t count) {
  rptk::Bytes out(size_t(count) * rptk::kFacetBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* r = out.data() + size_t(i) * rptk::kFacetBytes;
    for (int k = 0; k < 12; ++k) {
      const float v = 0.1f * float(i) + 1.7f * float(k) - 3.25f;
      std::memcpy(r + 4 * k, &v, 4);
    }
    r[48] = uint8_t(i);
    r[49] = uint8_t(i >> 8);
  }
  return out;
}

inline std::string AsString(const rptk::Bytes& b) { return std::string(b.begin(), b.end()); }
inline rptk::Bytes AsBytes(const std::string& s) { return rptk::Bytes(s.begin(), s.end()); }

// Cheap Argon2id limits for tests that make many protected files.
constexpr uint32_t kFastOps = 1;
constexpr uint32_t kFastMemKiB = 64;

}  // namespace rptest
