#include "ON_InflateAhead.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kHoldLimit = std::size_t{64} << 20;       // inflated bytes waiting for the reader
constexpr std::size_t kLargestBuffer = std::size_t{256} << 20;  // look-alikes claiming more are passed over
// Method byte 1 (zlib) and TCODE_ANONYMOUS_CHUNK, as the file holds them.
constexpr unsigned char kMark[5] = {1, 0x00, 0x80, 0x00, 0x40};
constexpr std::size_t kSizeAndCrc = 8;  // inflated size and CRC, before the method byte

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
}  // namespace

ON_InflateAhead::ON_InflateAhead(const unsigned char* bytes, std::size_t size, std::size_t from,
                                 std::size_t chunk_length_size)
    : m_bytes(bytes),
      m_size(size),
      m_chunk_length_size(chunk_length_size),
      m_from(from),
      m_scanned(from),
      m_floor(from) {
  m_thread = std::thread([this] { Run(); });
}

ON_InflateAhead::~ON_InflateAhead() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

// The next place from `at` on that is laid out as a compressed buffer; `at`
// moves past the place looked at.
bool ON_InflateAhead::NextCandidate(std::size_t& at, Buffer& found) const {
  while (at < m_size) {
    const void* hit = memmem(m_bytes + at, m_size - at, kMark, sizeof kMark);
    if (!hit) break;
    const std::size_t mark = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - m_bytes);
    at = mark + 1;
    const std::size_t stream = mark + sizeof kMark + m_chunk_length_size;
    if (mark < kSizeAndCrc || stream > m_size) continue;
    std::uint64_t length = 0;
    std::memcpy(&length, m_bytes + mark + sizeof kMark, m_chunk_length_size);
    std::uint32_t inflated = 0;
    std::memcpy(&inflated, m_bytes + mark - kSizeAndCrc, 4);
    if (length <= 4 || length - 4 > m_size - stream || inflated < kSmallest || inflated > kLargestBuffer ||
        inflated > ON_MaxInflatedSize(length - 4))
      continue;
    found.stream = stream;
    found.stream_size = static_cast<std::size_t>(length - 4);  // the chunk's last 4 bytes are its CRC
    found.inflated_size = inflated;
    std::memcpy(&found.crc, m_bytes + mark - 4, 4);
    return true;
  }
  at = m_size;
  return false;
}

void ON_InflateAhead::Run() {
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
  std::size_t at = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    at = m_scanned;
  }
  for (;;) {
    Buffer b;
    std::size_t next = at;
    const bool found = inflater && NextCandidate(next, b);
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [&] { return m_stop || m_held < kHoldLimit; });
      if (m_stop) return;
      if (!found) {
        m_scanned = m_size;
        m_changed.notify_all();
        return;
      }
      if (b.stream < m_floor) {  // the reader is past it and inflates what it meets itself
        at = std::max(next, m_floor);
        m_scanned = std::max(m_scanned, at);
        m_changed.notify_all();
        continue;
      }
      m_scanned = std::max(m_scanned, b.stream);
      m_busy = b.stream;
    }
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[b.inflated_size]);
    const bool ok = out &&
                    libdeflate_zlib_decompress(inflater.get(), m_bytes + b.stream, b.stream_size, out.get(),
                                               b.inflated_size, nullptr) == LIBDEFLATE_SUCCESS &&
                    libdeflate_crc32(0, out.get(), b.inflated_size) == b.crc;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_busy = 0;
      if (ok && b.stream >= m_floor) {
        m_held += b.inflated_size;
        m_results.push_back({b, std::move(out)});
      }
      at = ok ? b.stream + b.stream_size : next;
      m_scanned = std::max(m_scanned, std::max(at, b.stream + 1));
    }
    m_changed.notify_all();
  }
}

std::unique_ptr<unsigned char[]> ON_InflateAhead::Take(std::size_t stream, std::size_t stream_size,
                                                       std::size_t inflated_size, unsigned int crc) {
  if (stream < m_from || inflated_size < kSmallest) return nullptr;  // the reader's own
  // Results are handed over in batches: the lock is taken only when the
  // batch in hand does not reach this stream.
  while (!m_in_hand.empty() && m_in_hand.front().buffer.stream < stream) {
    m_used += m_in_hand.front().buffer.inflated_size;
    m_in_hand.pop_front();  // passed by the reader
  }
  if (m_in_hand.empty()) {
    std::deque<Result> passed;  // freed after the lock is let go
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_held -= m_used;
      m_used = 0;
      m_changed.wait(lock, [&] { return m_busy != stream; });
      while (!m_results.empty() && m_results.front().buffer.stream < stream) {
        m_held -= m_results.front().buffer.inflated_size;
        passed.push_back(std::move(m_results.front()));
        m_results.pop_front();
      }
      if (m_scanned <= stream) {
        // Not got this far: the reader inflates it, and the thread goes on past it.
        m_floor = std::max(m_floor, stream + stream_size);
      } else {
        m_floor = std::max(m_floor, stream + 1);
        m_in_hand.swap(m_results);  // still counted in m_held until used
      }
    }
    m_changed.notify_all();
  }
  // Results come in file order, so one further on means the thread passed this
  // stream over, and the reader inflates it.
  if (m_in_hand.empty()) return nullptr;
  Result& r = m_in_hand.front();
  const Buffer& b = r.buffer;
  if (b.stream != stream || b.stream_size != stream_size || b.inflated_size != inflated_size || b.crc != crc)
    return nullptr;
  std::unique_ptr<unsigned char[]> taken = std::move(r.bytes);
  m_used += b.inflated_size;
  m_in_hand.pop_front();
  return taken;
}
