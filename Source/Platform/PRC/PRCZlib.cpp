#include "PRCZlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace prc {

bool Deflate(const uint8_t* data, size_t size, Bytes& out, int level) {
  const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(level), &libdeflate_free_compressor);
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
