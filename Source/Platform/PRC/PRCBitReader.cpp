#include "PRCBitReader.h"

#include "PRCDoubleCodes.h"

#include <cstring>

namespace prc {

void BitReader::ThrowEnd() { throw PrcFormatError("unexpected end of PRC data"); }

uint32_t BitReader::ReadUnsigned() {
  uint64_t value = 0;
  unsigned shift = 0;
  while (ReadBit()) {
    if (shift >= 32) throw PrcFormatError("unsigned integer too long");
    value |= static_cast<uint64_t>(ReadByte()) << shift;
    shift += 8;
  }
  return static_cast<uint32_t>(value);
}

int32_t BitReader::ReadInteger() {
  uint32_t value = 0;
  unsigned shift = 0;
  uint8_t last = 0;
  while (ReadBit()) {
    if (shift >= 32) throw PrcFormatError("integer too long");
    last = ReadByte();
    value |= static_cast<uint32_t>(last) << shift;
    shift += 8;
  }
  if (shift > 0 && shift < 32 && (last & 0x80) != 0) value |= ~0u << shift;  // sign-extend
  int32_t result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

namespace {

// What follows a double's code: its sign, then, for a value the code does not
// give exactly, a flag and the low mantissa bits: four bits, then byte by byte
// from the sixth down, each either given or copied from a byte above it.
// `bits(n)` reads the next n bits (1 to 8).
template <class Bits>
uint64_t DoubleRest(const PrcDoubleLeaf& leaf, Bits&& bits) {
  uint64_t pattern = leaf.pattern;
  if (bits(1)) pattern |= 1ull << 63;
  if (leaf.exact || !bits(1)) return pattern;
  uint8_t b[8];
  for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(pattern >> (8 * k));
  b[6] = static_cast<uint8_t>(b[6] | bits(4));
  for (int k = 5; k >= 0; --k) {
    if (bits(1)) {
      b[k] = static_cast<uint8_t>(bits(8));
      continue;
    }
    const uint32_t distance = bits(3);
    if (distance == 0 || distance == 6) {
      const uint8_t previous = b[k + 1];
      const int last = (distance == 6) ? 1 : 0;
      for (int m = k; m >= last; --m) b[m] = previous;
      if (distance == 6) b[0] = static_cast<uint8_t>(bits(8));
      break;
    }
    if (k + static_cast<int>(distance) > 7) throw PrcFormatError("invalid double byte reference");
    b[k] = b[k + distance];
  }
  pattern = 0;
  for (int k = 0; k < 8; ++k) pattern |= static_cast<uint64_t>(b[k]) << (8 * k);
  return pattern;
}

}  // namespace

double BitReader::ReadDouble() {
  const PrcDoubleTrie& trie = PrcDoubleTrie::Instance();
  const PrcDoubleLeaf* leaf = nullptr;
  int32_t node = 0;
  int i = 0;
  // Codes are at most 22 bits: with that many left, the first bits are looked
  // up together; nearer the end, bit by bit, so that running out is reported
  // as such.
  if (BitsLeft() >= 22) {
    const PrcDoubleTrie::Prefix& p =
        trie.AfterPrefix(static_cast<uint32_t>(Peek64() >> (64 - PrcDoubleTrie::kPrefixBits)));
    if (p.node == 0) throw PrcFormatError("invalid double code");
    m_pos += static_cast<uint64_t>(p.length);
    leaf = p.leaf;
    node = p.node;
    i = p.length;
  }
  for (; i < 22 && leaf == nullptr; ++i) {
    node = trie.Step(node, ReadBit(), &leaf);
    if (node == 0) throw PrcFormatError("invalid double code");
  }
  if (leaf == nullptr) throw PrcFormatError("invalid double code");
  if (leaf->exact && leaf->pattern == 0) return 0.0;  // zero carries no sign

  uint64_t pattern = 0;
  if (BitsLeft() >= 64) {
    // The longest rest is 63 bits, all there: read from a window of the
    // stream (at least 57 bits good), moved on when it runs low.
    uint64_t window = Peek64();
    unsigned used = 0;
    pattern = DoubleRest(*leaf, [&](unsigned n) {
      if (used + n > 56) {
        m_pos += used;
        window = Peek64();
        used = 0;
      }
      const uint32_t v = static_cast<uint32_t>((window << used) >> (64 - n));
      used += n;
      return v;
    });
    m_pos += used;
  } else {
    pattern = DoubleRest(*leaf, [this](unsigned n) { return n == 1 ? uint32_t(ReadBit()) : ReadBits(n); });
  }
  if (((pattern >> 52) & 0x7ff) == 0x7ff) throw PrcFormatError("PRC double is not a finite number");
  double value;
  std::memcpy(&value, &pattern, sizeof value);
  return value;
}

std::string BitReader::ReadString(bool* present) {
  const bool isPresent = ReadBit();
  if (present) *present = isPresent;
  if (!isPresent) return std::string();
  const uint32_t length = ReadUnsigned();
  RequireElements(length, 8, "string");
  std::string text(length, '\0');
  for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>(ReadByte());
  return text;
}

void BitReader::SkipBits(uint64_t count) {
  if (count > BitsLeft()) throw PrcFormatError("unexpected end of PRC data");
  m_pos += count;
}

void BitReader::RequireElements(uint64_t count, unsigned minBits, const char* what) const {
  if (count > BitsLeft() / (minBits ? minBits : 1))
    throw PrcFormatError(std::string("count of ") + what + " exceeds the data present");
}

}  // namespace prc
