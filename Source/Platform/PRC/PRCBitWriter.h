#pragma once
// Writer of the PRC bit stream: bits most significant first, the format's variable-length
// integers, compressed doubles and strings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ON_Memory.h"

namespace prc {

// Byte buffers that may grow to a section's size: large ones on huge pages.
using Bytes = std::vector<uint8_t, ON_BlockAllocator<uint8_t>>;

class BitWriter {
 public:
  void WriteBit(bool bit) { WriteBits(bit ? 1u : 0u, 1); }
  void WriteBoolean(bool value) { WriteBit(value); }
  // The low `count` bits of value (count <= 32), most significant first.
  void WriteBits(uint32_t value, unsigned count);
  void WriteByte(uint8_t value) { WriteBits(value, 8); }
  void WriteUnsigned(uint32_t value);
  void WriteInteger(int32_t value);
  // NaN and infinities have no encoding: they mark the stream failed and write 0.0.
  void WriteDouble(double value);
  void WriteString(const std::string& text);  // a present string, possibly empty
  void WriteNullString() { WriteBit(false); }

  bool Ok() const { return m_ok; }
  uint64_t BitCount() const { return m_bytes.size() * 8ull + m_pending; }
  // Pads the last byte with zero bits and hands the bytes over; the writer is empty afterwards.
  Bytes Finish();

 private:
  void Flush();
  Bytes m_bytes;
  uint64_t m_acc = 0;      // pending bits, right-aligned
  unsigned m_pending = 0;  // number of pending bits (< 32 between calls)
  bool m_ok = true;
};

}  // namespace prc
