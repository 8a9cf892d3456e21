// Sections are compressed as one zlib stream, from 1 MB up in two parts on two cores;
// zlib itself (stream and checksum) must read every such stream back exactly.

#include "PRCZlib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Kind { Random, Zeros, Doubles, Text };

// Data that deflate ends in different block kinds: stored (random), one long
// match (zeros), and Huffman blocks of a bit stream and of text.
std::vector<uint8_t> Make(Kind kind, size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(size);
  switch (kind) {
    case Kind::Random:
      for (auto& b : v) b = static_cast<uint8_t>(rng());
      break;
    case Kind::Zeros: break;
    case Kind::Doubles:
      for (size_t i = 0; i + 8 <= size; i += 8) {
        const double d = 100.0 * std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
        std::memcpy(&v[i], &d, 8);
        v[i] &= 0xF0;  // a little redundancy, as a coordinate stream has
      }
      break;
    case Kind::Text: {
      const char* words[] = {"triangle ", "normal ", "coordinate ", "mesh ", "face ", "\n"};
      for (size_t i = 0; i < size;) {
        for (const char* w = words[rng() % 6]; *w && i < size; ++w) v[i++] = static_cast<uint8_t>(*w);
      }
      break;
    }
  }
  return v;
}

std::vector<uint8_t> ZlibInflate(const prc::Bytes& packed, size_t expected) {
  std::vector<uint8_t> out(expected + 1);
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  out.resize(size);
  return out;
}

}  // namespace

TEST(PRCZlib, StreamsOnOneAndTwoCoresInflateExactly) {
  const size_t kSplitFrom = size_t(1) << 20;
  struct Case {
    Kind kind;
    size_t size;
  };
  std::vector<Case> cases;
  for (Kind kind : {Kind::Random, Kind::Zeros, Kind::Doubles, Kind::Text}) {
    cases.push_back({kind, 0});
    cases.push_back({kind, 1000});
    cases.push_back({kind, kSplitFrom - 1});
    // Lengths a few bytes apart end the head's last block at different bits,
    // so the joining block lands both inside its last byte and after it.
    for (size_t extra : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 777777})
      cases.push_back({kind, kSplitFrom + extra});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + ", size " + std::to_string(c.size));
    const std::vector<uint8_t> plain = Make(c.kind, c.size, static_cast<unsigned>(c.size));
    for (int level : {1, 3, 6}) {
      prc::Bytes packed;
      ASSERT_TRUE(prc::Deflate(plain.data(), plain.size(), packed, level));
      ASSERT_GE(packed.size(), 6u);
      EXPECT_EQ((packed[0] * 256 + packed[1]) % 31, 0) << "zlib header check";
      EXPECT_EQ(ZlibInflate(packed, plain.size()), plain);
      std::vector<uint8_t> back;
      std::string error;
      ASSERT_TRUE(prc::Inflate(packed.data(), packed.size(), plain.size(), back, error)) << error;
      EXPECT_EQ(back, plain);
    }
  }
}

TEST(PRCZlib, TwoCoreStreamIsAboutAsSmallAsZlibs) {
  // Only the join and the tail's first 32 KB without history cost anything; the
  // rest of the margin is libdeflate's level 3 against zlib's.
  const std::vector<uint8_t> plain = Make(Kind::Text, 4u << 20, 7);
  prc::Bytes split;
  ASSERT_TRUE(prc::Deflate(plain.data(), plain.size(), split, 3));
  prc::Bytes whole(compressBound(static_cast<uLong>(plain.size())));
  uLongf size = static_cast<uLongf>(whole.size());
  ASSERT_EQ(compress2(whole.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 3), Z_OK);
  EXPECT_LT(static_cast<double>(split.size()), 1.05 * static_cast<double>(size));
}
