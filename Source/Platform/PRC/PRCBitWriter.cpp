#include "PRCBitWriter.h"

#include "PRCDoubleCodes.h"

#include <cmath>
#include <cstring>

namespace prc {

void BitWriter::WriteBits(uint32_t value, unsigned count) {
  if (count == 0) return;
  const uint64_t mask = (count >= 32) ? 0xffffffffull : ((1ull << count) - 1);
  m_acc = (m_acc << count) | (value & mask);
  m_pending += count;
  if (m_pending >= 32) Flush();
}

void BitWriter::Flush() {
  while (m_pending >= 8) {
    m_pending -= 8;
    m_bytes.push_back(static_cast<uint8_t>(m_acc >> m_pending));
  }
  m_acc &= (1ull << m_pending) - 1;
}

void BitWriter::WriteUnsigned(uint32_t value) {
  // Groups of "1, low byte" until nothing is left, then a 0 bit.
  while (value != 0) {
    WriteBits(0x100u | (value & 0xffu), 9);
    value >>= 8;
  }
  WriteBit(false);
}

void BitWriter::WriteInteger(int32_t value) {
  // Like the unsigned form, but stops only when the rest is pure sign: 0 after a byte
  // whose top bit is clear, or -1 after one whose top bit is set.
  uint8_t last = 0;
  for (;;) {
    const bool done = (value == 0 && (last & 0x80) == 0) || (value == -1 && (last & 0x80) != 0);
    if (done) break;
    last = static_cast<uint8_t>(value & 0xff);
    WriteBits(0x100u | last, 9);
    value >>= 8;  // arithmetic shift keeps the sign
  }
  WriteBit(false);
}

void BitWriter::WriteDouble(double value) {
  if (!std::isfinite(value)) {
    m_ok = false;
    value = 0.0;
  }
  uint64_t pattern = 0;
  std::memcpy(&pattern, &value, sizeof pattern);
  const bool negative = (pattern >> 63) != 0;
  const uint64_t absPattern = pattern & 0x7fffffffffffffffull;

  if (const PrcExactDouble* exact = FindExactDouble(absPattern)) {
    WriteBits(exact->code.bits, static_cast<unsigned>(exact->code.length));
    if (absPattern != 0)  // zero is its code alone
      WriteBit(negative);
    return;
  }
  const PrcDoubleCode& code = ExponentCode(static_cast<uint32_t>(absPattern >> 52));
  WriteBits(code.bits, static_cast<unsigned>(code.length));
  WriteBit(negative);
  if ((absPattern & 0x000fffffffffffffull) == 0) {
    WriteBit(false);  // no mantissa
    return;
  }
  WriteBit(true);

  uint8_t b[8];
  for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(pattern >> (8 * k));
  WriteBits(b[6] & 0x0fu, 4);

  // Bytes 5 down to 0 follow. A trailing run of equal bytes is folded into one code:
  // bytes 1..stop all equal, so after byte `stop` the reader can repeat it.
  int stop = 1;
  while (stop <= 5 && b[stop] == b[stop + 1]) ++stop;

  auto writeByteAt = [&](int k) {
    // Nearest already written byte (k+1..5) with the same value, as a 3-bit distance.
    for (int j = k + 1; j <= 5; ++j) {
      if (b[j] == b[k]) {
        WriteBits(static_cast<uint32_t>(j - k), 4);  // 0 bit, then the distance
        return;
      }
    }
    WriteBits(0x100u | b[k], 9);
  };
  for (int k = 5; k >= stop; --k) writeByteAt(k);
  if (stop > 1) {
    if (b[0] == b[1]) {
      WriteBits(0, 4);  // repeat the previous byte to the end
    } else {
      WriteBits(6, 4);  // repeat to the end but for the last byte, which follows
      WriteByte(b[0]);
    }
  } else {
    writeByteAt(0);
  }
}

void BitWriter::WriteString(const std::string& text) {
  WriteBit(true);
  WriteUnsigned(static_cast<uint32_t>(text.size()));
  for (char c : text) WriteByte(static_cast<uint8_t>(c));
}

Bytes BitWriter::Finish() {
  Flush();
  if (m_pending > 0) {
    m_bytes.push_back(static_cast<uint8_t>(m_acc << (8 - m_pending)));
    m_pending = 0;
    m_acc = 0;
  }
  Bytes out;
  out.swap(m_bytes);
  return out;
}

}  // namespace prc
