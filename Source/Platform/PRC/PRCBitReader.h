#pragma once
// Reader of the PRC bit stream. Every read is checked against the bytes present: running
// past the end or meeting an invalid code throws PrcFormatError, which the file reader
// turns into a failure text.

#include <cstddef>
#include <cstdint>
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

  bool ReadBit();
  bool ReadBoolean() { return ReadBit(); }
  uint32_t ReadBits(unsigned count);  // count <= 32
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
  const uint8_t* m_data;
  size_t m_size;
  uint64_t m_pos = 0;  // in bits
};

}  // namespace prc
