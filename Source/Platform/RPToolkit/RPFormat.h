// The RP container (see FORMAT.md beside this file): facet records of a binary
// STL file, byte-planar shuffled and deflated, either sealed with a keyed
// checksum or, with a password, encrypted and authenticated.
//
// Everything here works on bytes in memory; RPToolkit.cpp does the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rptk {

using Bytes = std::vector<uint8_t>;

constexpr size_t kFacetBytes = 50;  // one binary STL facet record
constexpr size_t kPlainHeaderBytes = 24;
constexpr size_t kProtectedHeaderBytes = 88;
constexpr size_t kTagBytes = 16;  // checksum or authentication tag
constexpr size_t kSaltBytes = 16;
constexpr size_t kNonceBytes = 24;
constexpr size_t kCheckBytes = 16;
constexpr uint16_t kVersion = 1;
constexpr uint16_t kFlagProtected = 1;

// Bounds a reader enforces before it allocates or derives anything.
constexpr uint64_t kMaxRecordBytes = uint64_t(1) << 30;  // 21 million facets
constexpr uint32_t kMaxOpsLimit = 10;
constexpr uint32_t kMinMemLimitKiB = 8;
constexpr uint32_t kMaxMemLimitKiB = 256 * 1024;
// Deflate cannot expand data by more than about 1032:1; a facet count that
// would need more than 1040:1 (that limit and a little slack, as the format
// states it) is a lie and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1040;

struct Header {
  uint16_t version = 0;
  uint16_t flags = 0;
  uint32_t facetCount = 0;
  uint64_t payloadBytes = 0;
  // Protected files only.
  uint8_t salt[kSaltBytes] = {};
  uint32_t opsLimit = 0;
  uint32_t memLimitKiB = 0;
  uint8_t nonce[kNonceBytes] = {};
  uint8_t check[kCheckBytes] = {};

  bool Protected() const { return (flags & kFlagProtected) != 0; }
  size_t HeaderBytes() const { return Protected() ? kProtectedHeaderBytes : kPlainHeaderBytes; }
};

enum class Status {
  Ok,
  NotRP,          // no RP magic
  Unsupported,    // a later version or unknown flags
  Damaged,        // truncated, inconsistent lengths, bad compressed data
  TooLarge,       // more facets than a reader accepts
  WrongPassword,  // the password does not open a protected file
  Altered,        // checksum or authentication failed: damaged or tampered
  Failed,         // the system refused (randomness, memory for the key)
};

// Short English description of a status, for messages.
const char* Describe(Status status);

// Initialises libsodium once; false when it cannot run.
bool CryptoReady();

// Reads the header from the first `headSize` bytes of a file of `fileSize`
// bytes. Checks the magic, version, flags, Argon2id limits and that the payload
// fills the rest of the file exactly. Never reads past `headSize`.
Status ParseHeader(const uint8_t* head, size_t headSize, uint64_t fileSize, Header& header);
inline Status ParseHeader(const uint8_t* data, size_t size, Header& header) {
  return ParseHeader(data, size, size, header);
}

// Facet records (count × 50 bytes, STL order) to a complete RP file. An empty
// password writes an unprotected file; otherwise Argon2id (opsLimit, memory in
// KiB) derives the keys from the password and a fresh random salt.
Status Encode(const Bytes& records, const std::string& password, Bytes& file, uint32_t opsLimit = 2,
              uint32_t memLimitKiB = 64 * 1024);

// Whether `password` opens the file whose header is given; only the header's
// password check is compared, nothing is decrypted. An unprotected file
// accepts any password. A protected file never accepts the empty password.
Status CheckPassword(const Header& header, const std::string& password);

// A complete RP file back to facet records. Nothing is returned unless the
// checksum or the authentication tag has verified the whole file first.
Status Decode(const uint8_t* data, size_t size, const std::string& password, Bytes& records);

// Stages of Decode, exposed so that a fuzzer can reach each one directly.
// Decrypts a protected payload with a given 32-byte key.
Status OpenProtected(const Header& header, const uint8_t* data, size_t size, const uint8_t* key, Bytes& compressed);
// Inflates `compressed` into exactly `facetCount` records and undoes the shuffle.
Status InflateRecords(const uint8_t* compressed, size_t size, uint32_t facetCount, Bytes& records);

// Binary STL bytes to facet records (count checked against the bytes present).
Status RecordsFromSTL(const uint8_t* data, size_t size, Bytes& records);
// Facet records to a complete binary STL file.
Bytes STLFromRecords(const Bytes& records);

}  // namespace rptk
