#include "ON_Reproducible.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// A bijection of 64-bit values that scatters neighbouring inputs.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

bool ON_ReproducibleTime(std::int64_t& seconds) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return false;
  const char* end = text + std::strlen(text);
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || value < 0) return false;
  seconds = value;
  return true;
}

bool ON_ReproducibleIdBytes(unsigned char bytes[16]) {
  std::int64_t seconds = 0;
  if (!ON_ReproducibleTime(seconds)) return false;
  // Counted per process: every conversion runs in a process of its own, so
  // the ids of a file do not depend on what else ran.
  static std::atomic<std::uint64_t> next{0};
  const std::uint64_t k = next.fetch_add(1);
  const std::uint64_t seed = Mix(static_cast<std::uint64_t>(seconds));
  const std::uint64_t halves[2] = {Mix(seed + 2 * k), Mix(seed + 2 * k + 1)};
  std::memcpy(bytes, halves, 16);
  return true;
}
