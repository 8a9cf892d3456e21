// Numbers of the text formats: the single-precision parser's shortcuts must
// give exactly what std::from_chars gives, and printing must match "%f".
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#include "formats/FormatText.h"

namespace {

// std::from_chars takes no leading plus sign, so it is stepped over here. The error code is not
// looked at: when nothing can be stored, v keeps its 0.
float Reference(const std::string& text) {
  const char* first = text.c_str();
  if (*first == '+') ++first;
  float v = 0;
  std::from_chars(first, text.c_str() + text.size(), v);
  return v;
}

TEST(NumberText, FloatParsingEqualsFromChars) {
  std::mt19937_64 random(12345);
  // Several samples sit on rounding edges. 16777217 is 2^24 + 1, halfway between two floats, and
  // goes to the even one, 16777216, while 16777217.5 must give 16777218. 3.4028235677973366e38
  // lies just below the overflow limit and gives the largest float; rounding it to double first
  // and then to float would give infinity.
  std::vector<std::string> samples = {"0",
                                      "-0.000000",
                                      "1.",
                                      ".5",
                                      "17.389999",
                                      "0.1",
                                      "16777216",
                                      "16777217",
                                      "16777217.5",
                                      "0.000000000001",
                                      "123456789012345678",
                                      "3.4028235677973366e38",
                                      "1e-3",
                                      "-2.5E+2",
                                      "9007199254740993",
                                      "0.30000001192092896",
                                      "-123.4567",
                                      "+7.25",
                                      "00012.500"};
  for (int i = 0; i < 200000; ++i) {
    // Decimals of every length, as writers print them, and bit patterns of floats in "%f" and "%.9g".
    char text[64];
    const std::uint64_t r = random();
    switch (i % 4) {
      case 0:
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(r % 12),
                      static_cast<double>(static_cast<std::int64_t>(r >> 8) % 100000000) / 997.0);
        break;
      case 1: {
        float f;
        const std::uint32_t bits = static_cast<std::uint32_t>(r);
        std::memcpy(&f, &bits, 4);
        // Skips NaN, which is unequal to itself, and everything beyond 1e15 in magnitude, so "%f"
        // needs at most 24 characters of the 64. Skipped rounds add no sample.
        if (!(f == f) || f > 1e15f || f < -1e15f) continue;
        std::snprintf(text, sizeof text, "%f", f);
        break;
      }
      case 2: std::snprintf(text, sizeof text, "%.17g", static_cast<double>(r % 1000000007) / 1e7); break;
      default:
        std::snprintf(text, sizeof text, "%llu.%llu", static_cast<unsigned long long>(r % 100000),
                      static_cast<unsigned long long>((r >> 20) % 100000000000ull));
        break;
    }
    samples.push_back(text);
  }
  int mismatches = 0;
  for (const std::string& s : samples) {
    float ours = -1;
    ASSERT_TRUE(velio::ParseNumber(s, ours)) << s;
    const float reference = Reference(s);
    // Comparing the bytes tells -0 from 0, which == would not, so "-0.000000" must keep its sign.
    // Every mismatch is counted but only the first nine are printed.
    if (std::memcmp(&ours, &reference, 4) != 0 && ++mismatches < 10)
      ADD_FAILURE() << s << ": " << ours << " instead of " << reference;
  }
  EXPECT_EQ(mismatches, 0);
  float v;
  for (const char* bad : {"", "-", ".", "+-1", "x1", "e5"}) EXPECT_FALSE(velio::ParseNumber(bad, v)) << bad;
}

TEST(NumberText, FixedPrintingEqualsPrintf) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 20000; ++i) {
    float f;
    // Random bit patterns also cover NaN, infinities, denormals and both zeros, so AppendFixed
    // must spell these as printf does. The longest finite result has 47 characters: a sign, 39
    // digits, the point and six decimals.
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    std::memcpy(&f, &bits, 4);
    char expected[512];
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
    std::string ours;
    velio::AppendFixed(ours, f);
    ASSERT_EQ(ours, expected);
  }
}

}  // namespace
