// Inflating a memory archive's compressed buffers ahead of its reader, on a
// second core.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The most `compressed` bytes of a zlib stream can inflate to: zlib cannot
// expand data by more than about 1032:1. A larger claim in a file is damage.
inline std::uint64_t ON_MaxInflatedSize(std::uint64_t compressed) { return compressed * 1032 + 1024; }

// Owns a thread that walks the bytes ahead of the reader, finds what look like
// compressed buffers (an inflated size and CRC, method byte 1, an anonymous
// chunk holding a zlib stream) and inflates those whose result has the CRC the
// file gives. The reader takes a result only for the exact stream it reached,
// so a look-alike in other data costs time, never a wrong byte; where the
// thread has not got to yet, the reader inflates itself and the thread jumps
// past. Results waiting for the reader are held to a fixed total.
class ON_InflateAhead {
 public:
  // bytes: the whole medium (kept alive by the archive); from: where the thread
  // starts (streams before it are the reader's own); chunk_length_size: 4 or 8,
  // as the archive's chunk lengths.
  ON_InflateAhead(const unsigned char* bytes, std::size_t size, std::size_t from, std::size_t chunk_length_size);
  ~ON_InflateAhead();
  ON_InflateAhead(const ON_InflateAhead&) = delete;
  ON_InflateAhead& operator=(const ON_InflateAhead&) = delete;

  // The inflated bytes of the stream at `stream`..+stream_size when the thread
  // has them at exactly `inflated_size` bytes with CRC `crc`; null otherwise
  // (the caller then inflates; always for buffers under kSmallest). Results
  // before `stream` are dropped: the reader has passed them. Called by the
  // reader only.
  std::unique_ptr<unsigned char[]> Take(std::size_t stream, std::size_t stream_size, std::size_t inflated_size,
                                        unsigned int crc);

 private:
  // Smaller buffers are left to the reader: handing them over costs more than
  // inflating them.
  static constexpr std::size_t kSmallest = std::size_t{512};

  struct Buffer {
    std::size_t stream = 0;  // where the zlib stream starts
    std::size_t stream_size = 0;
    std::size_t inflated_size = 0;
    unsigned int crc = 0;  // of the inflated bytes
  };
  struct Result {
    Buffer buffer;
    std::unique_ptr<unsigned char[]> bytes;
  };
  void Run();
  bool NextCandidate(std::size_t& at, Buffer& found) const;

  const unsigned char* const m_bytes;
  const std::size_t m_size;
  const std::size_t m_chunk_length_size;
  const std::size_t m_from;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Result> m_results;  // in file order
  std::size_t m_held = 0;        // inflated bytes in m_results
  std::size_t m_scanned = 0;     // every stream starting before this is decided
  std::size_t m_busy = 0;        // the stream being inflated now, 0 for none
  std::size_t m_floor = 0;       // the reader is here: nothing before it is wanted
  bool m_stop = false;
  // The reader's own: results handed over and not yet reached, and the inflated
  // bytes it has used or passed since it last told the thread (m_held).
  std::deque<Result> m_in_hand;
  std::size_t m_used = 0;
  std::thread m_thread;  // last: starts once the members above exist
};
