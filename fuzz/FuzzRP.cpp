#include "FuzzRP.h"

#include <string>

#include "RPFormat.h"

bool VelFuzzRP(const std::uint8_t* data, std::size_t size) {
  using namespace rptk;
  Bytes records;
  // The whole reader; an empty password never derives a key, so protected
  // inputs stop at the password without spending Argon2id's memory.
  const bool decoded = Decode(data, size, std::string(), records) == Status::Ok;
  if (decoded && records.size() % kFacetBytes != 0) __builtin_trap();

  Header header;
  if (ParseHeader(data, size, header) == Status::Ok) {
    const std::size_t start = header.HeaderBytes();
    if (header.Protected()) {
      static const std::uint8_t kKey[32] = {1, 2, 3};
      Bytes compressed;
      if (OpenProtected(header, data, size, kKey, compressed) == Status::Ok) __builtin_trap();  // forged tag
    }
    // Past the checksum or tag: the payload as if it had verified.
    Bytes inflated;
    if (InflateRecords(data + start, header.payloadBytes - kTagBytes, header.facetCount, inflated) == Status::Ok &&
        inflated.size() != std::size_t(header.facetCount) * kFacetBytes)
      __builtin_trap();
  }

  Bytes stl;
  if (RecordsFromSTL(data, size, stl) == Status::Ok && stl.size() % kFacetBytes != 0) __builtin_trap();
  return decoded;
}
