#include "PRCZlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace prc {

namespace {

using Compressor = std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)>;

Compressor NewCompressor(int level) { return Compressor(libdeflate_alloc_compressor(level), &libdeflate_free_compressor); }

// Below this size a section is compressed on one core: a thread costs more than it saves.
constexpr size_t kTwoCoresFrom = size_t(1) << 20;

// Raw deflate of [data, data + size) into `out`; false on failure.
bool RawDeflate(libdeflate_compressor* c, const uint8_t* data, size_t size, Bytes& out) {
  out.resize(libdeflate_deflate_compress_bound(c, size));
  const size_t produced = libdeflate_deflate_compress(c, data, size, out.data(), out.size());
  out.resize(produced);
  return produced > 0;
}

// Makes a complete raw deflate stream continuable: finds its last block by
// walking its blocks (zlib stops at each block boundary and says where it
// stands), clears that block's final bit, and ends the stream on a byte with an
// empty stored block, after which another stream's blocks may follow.
bool MakeContinuable(Bytes& stream) {
  if (stream.size() > std::numeric_limits<uInt>::max()) return false;
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return false;
  zs.next_in = stream.data();
  zs.avail_in = static_cast<uInt>(stream.size());
  std::vector<uint8_t> sink(64 * 1024);  // the walk's output is not kept
  size_t lastHeader = 0, end = 0;        // bit positions; the first block starts at bit 0
  bool ended = false;
  while (!ended) {
    zs.next_out = sink.data();
    zs.avail_out = static_cast<uInt>(sink.size());
    const int rc = inflate(&zs, Z_BLOCK);
    if (rc != Z_OK) break;  // the stream is whole, so anything else is a fault
    if (zs.data_type & 128) {  // between two blocks: the next header is here
      const size_t bit = size_t(zs.total_in) * 8 - size_t(zs.data_type & 7);
      if (zs.data_type & 64) {  // the block just ended was the last
        end = bit;
        ended = true;
      } else {
        lastHeader = bit;
      }
    } else if (zs.avail_in == 0 && zs.avail_out != 0) {
      break;
    }
  }
  inflateEnd(&zs);
  if (!ended || (end + 7) / 8 != stream.size()) return false;
  stream[lastHeader / 8] &= static_cast<uint8_t>(~(1u << (lastHeader % 8)));
  // An empty stored block: three zero header bits (in the last byte's zero
  // padding when they fit), then to the byte boundary, length 0 and its complement.
  if (end + 3 > stream.size() * 8) stream.push_back(0);
  for (uint8_t b : {0x00, 0x00, 0xFF, 0xFF}) stream.push_back(b);
  return true;
}

// The zlib header libdeflate writes for `level`, so a split stream starts as a whole one.
void PutZlibHeader(Bytes& out, int level) {
  const unsigned hint = level < 2 ? 0 : level < 6 ? 1 : level < 8 ? 2 : 3;
  unsigned header = (0x78u << 8) | (hint << 6);
  header |= 31 - header % 31;
  out.push_back(static_cast<uint8_t>(header >> 8));
  out.push_back(static_cast<uint8_t>(header));
}

// One zlib stream made on two cores: the two halves are deflated at the same
// time, the first half's stream is made continuable and the second's follows it.
// (Walking the first stream once more costs little beside deflating it.)
bool DeflateOnTwoCores(const uint8_t* data, size_t size, Bytes& out, int level) {
  const size_t split = size / 2;
  Bytes head, tail;
  bool headOk = false, tailOk = false;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        const Compressor c = NewCompressor(level);
        tailOk = c && RawDeflate(c.get(), data + split, size - split, tail);
      } catch (const std::bad_alloc&) {
        tailOk = false;
      }
    });
  } catch (const std::system_error&) {
    return false;  // no thread to be had: one core does it all
  }
  uint32_t adler = 0;
  {
    // Joins on every way out, running out of memory here included.
    const struct Join {
      std::thread& t;
      ~Join() { t.join(); }
    } join{worker};
    const Compressor c = NewCompressor(level);
    headOk = c && RawDeflate(c.get(), data, split, head) && MakeContinuable(head);
    adler = libdeflate_adler32(1, data, size);
  }
  if (!headOk || !tailOk) return false;
  out.clear();
  out.reserve(2 + head.size() + tail.size() + 4);
  PutZlibHeader(out, level);
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), tail.begin(), tail.end());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return true;
}

}  // namespace

bool Deflate(const uint8_t* data, size_t size, Bytes& out, int level) {
  if (size >= kTwoCoresFrom && DeflateOnTwoCores(data, size, out, level)) return true;
  const Compressor compressor = NewCompressor(level);
  if (!compressor) return false;
  out.resize(libdeflate_zlib_compress_bound(compressor.get(), size));
  const size_t produced = libdeflate_zlib_compress(compressor.get(), data, size, out.data(), out.size());
  out.resize(produced);
  return produced > 0;
}

namespace {
// The whole stream in one call into a buffer that doubles until it holds the
// result (or reaches maxOut); false for anything else, which zlib then reports.
bool InflateWhole(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>& out) {
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  if (!inflater) return false;
  size_t capacity = std::min(maxOut, std::max<size_t>(size * 4, 64 * 1024));
  for (;;) {
    out.resize(capacity);
    size_t in = 0, produced = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress_ex(inflater.get(), data, size, out.data(), capacity, &in, &produced);
    if (rc == LIBDEFLATE_SUCCESS) {
      out.resize(produced);
      return true;
    }
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= maxOut) return false;
    capacity = capacity > maxOut / 2 ? maxOut : capacity * 2;
  }
}
}  // namespace

bool Inflate(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>& out, std::string& error) {
  if (InflateWhole(data, size, maxOut, out)) return true;
  out.clear();
  if (size > std::numeric_limits<uInt>::max()) {
    error = "compressed section too large";
    return false;
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    error = "zlib initialisation failed";
    return false;
  }
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  uint8_t chunk[64 * 1024];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      error = (rc == Z_BUF_ERROR) ? "compressed section is truncated" : "compressed section is corrupt";
      inflateEnd(&zs);
      return false;
    }
    const size_t got = sizeof chunk - zs.avail_out;
    if (out.size() + got > maxOut) {
      error = "compressed section expands beyond the allowed size";
      inflateEnd(&zs);
      return false;
    }
    out.insert(out.end(), chunk, chunk + got);
  }
  inflateEnd(&zs);
  return true;
}

}  // namespace prc
