#pragma once
// Reader of the PRC bit stream. Every read is checked against the bytes present: running
// past the end or meeting an invalid code throws PrcFormatError, which the file reader
// turns into a failure text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace prc {

class PrcFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool ReadBit() {
    if (m_pos >= static_cast<uint64_t>(m_size) * 8u) ThrowEnd();
    const bool bit = ((m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1) != 0;
    ++m_pos;
    return bit;
  }
  bool ReadBoolean() { return ReadBit(); }
  uint32_t ReadBits(unsigned count) {  // count <= 32
    if (count > BitsLeft()) ThrowEnd();
    if (count == 0) return 0;
    const uint32_t value = static_cast<uint32_t>(Peek64() >> (64 - count));
    m_pos += count;
    return value;
  }
  uint8_t ReadByte() { return static_cast<uint8_t>(ReadBits(8)); }
  uint32_t ReadUnsigned();
  int32_t ReadInteger();
  double ReadDouble();
  // A string; `present` tells a null string from an empty one.
  std::string ReadString(bool* present = nullptr);

  void SkipBits(uint64_t count);
  uint64_t BitsLeft() const { return static_cast<uint64_t>(m_size) * 8u - m_pos; }
  // Throws unless `count` elements of at least `minBits` bits each can still be present:
  // called before reserving memory for a count read from the stream.
  void RequireElements(uint64_t count, unsigned minBits, const char* what) const;

 private:
  [[noreturn]] static void ThrowEnd();  // out of line: the reads above stay small enough to inline
  // The next 57 bits or more, most significant first, as the first bits of
  // the result; zeros past the end of the data.
  uint64_t Peek64() const {
    const size_t byte = static_cast<size_t>(m_pos >> 3);
    uint64_t window = 0;
    if (m_size - byte >= 8) {
      std::memcpy(&window, m_data + byte, 8);
      window = __builtin_bswap64(window);
    } else {
      for (size_t i = 0; byte + i < m_size; ++i) window |= static_cast<uint64_t>(m_data[byte + i]) << (56 - 8 * i);
    }
    return window << (m_pos & 7);
  }

  const uint8_t* m_data;
  size_t m_size;
  uint64_t m_pos = 0;  // in bits
};

}  // namespace prc
