/*
 * Turns facet records into an RP file in memory and back, and moves the same records in and out of
 * binary STL. Encode shuffles and deflates the records, writes the header, then appends a checksum
 * or, with a password, encrypts and tags the result. Decode runs that path backwards: header and
 * size limits first, then checksum or password and tag, and only then inflation and the reverse
 * shuffle. Header carries the lengths and key parameters between the stages, and Keys holds the
 * derived secrets while one call runs.
 */
#include "RPFormat.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace rptk {

namespace {

// The \r\n pair is part of the test: a text-mode copy that rewrites line endings breaks the magic,
// and ParseHeader then answers NotRP.
constexpr uint8_t kMagic[8] = {'V', 'E', 'L', 'R', 'P', '\r', '\n', 0x1a};
// Part of the file format: another text would give other check values, and the right password
// would be refused for files already written.
constexpr char kCheckLabel[] = "RPToolkit password check";
constexpr size_t kKeyBytes = 32;
// The Header arrays and key halves go straight to libsodium, which takes no lengths for them, so
// the sizes must agree at compile time.
static_assert(kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES, "key size");
static_assert(kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, "nonce size");
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES, "tag size");
static_assert(kSaltBytes == crypto_pwhash_SALTBYTES, "salt size");

// Integers are stored low byte first whatever the host's byte order, so 0x1234 becomes 34 12. The
// shifts also avoid any need for aligned pointers.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The offsets here and in ParseHeader must change together. An unprotected header ends at byte 24;
// a protected one goes on with salt at 24, limits at 40 and 44, nonce at 48 and check at 72,
// ending at 88. `out` must have room for HeaderBytes().
void WriteHeader(const Header& h, uint8_t* out) {
  std::memcpy(out, kMagic, sizeof kMagic);
  Put16(out + 8, h.version);
  Put16(out + 10, h.flags);
  Put32(out + 12, h.facetCount);
  Put64(out + 16, h.payloadBytes);
  if (!h.Protected()) return;
  std::memcpy(out + 24, h.salt, kSaltBytes);
  Put32(out + 40, h.opsLimit);
  Put32(out + 44, h.memLimitKiB);
  std::memcpy(out + 48, h.nonce, kNonceBytes);
  std::memcpy(out + 72, h.check, kCheckBytes);
}

// The two keys a password gives for one file, wiped when they go.
class Keys {
 public:
  Keys() = default;
  ~Keys() { sodium_memzero(bytes_, sizeof bytes_); }
  Keys(const Keys&) = delete;
  Keys& operator=(const Keys&) = delete;

  // One Argon2id run fills both 32-byte halves, so the slow step is paid once per file. The salt
  // and both limits must already be set in `h`, since the same password with any other value gives
  // other keys. False means libsodium could not do the derivation, for example for lack of memory.
  bool Derive(const std::string& password, const Header& h) {
    return crypto_pwhash(bytes_, sizeof bytes_, password.data(), password.size(), h.salt, h.opsLimit,
                         size_t(h.memLimitKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) == 0;
  }
  const uint8_t* Data() const { return bytes_; }               // encrypts the payload
  const uint8_t* Check() const { return bytes_ + kKeyBytes; }  // makes the password check
  // Hashes the fixed label with the second half as key. The result is stored readably in the
  // header, so it is made from the half that does not encrypt the payload.
  void CheckValue(uint8_t out[kCheckBytes]) const {
    crypto_generichash(out, kCheckBytes, reinterpret_cast<const uint8_t*>(kCheckLabel), sizeof kCheckLabel - 1, Check(),
                       kKeyBytes);
  }

 private:
  uint8_t bytes_[2 * kKeyBytes] = {};
};

// BLAKE2b-128 over the header and the compressed facets of an unprotected file.
void Checksum(const uint8_t* data, size_t size, uint8_t out[kTagBytes]) {
  // With no key passed this is a plain hash, which a reader can recompute without a password.
  crypto_generichash(out, kTagBytes, data, size, nullptr, 0);
}

// Byte j of every record together: the same byte of neighbouring floats is
// often equal, which deflate finds far better than in interleaved records.
Bytes Shuffle(const Bytes& records) {
  // With two facets n is 2, so byte 3 of facet 1 moves from index 53 to index 3 * 2 + 1 = 7. The
  // size must be a multiple of kFacetBytes, or the tail would stay zero.
  const size_t n = records.size() / kFacetBytes;
  Bytes out(records.size());
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < kFacetBytes; ++j) out[j * n + i] = records[i * kFacetBytes + j];
  return out;
}

Bytes Unshuffle(const Bytes& planes) {
  const size_t n = planes.size() / kFacetBytes;
  Bytes out(planes.size());
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < kFacetBytes; ++j) out[i * kFacetBytes + j] = planes[j * n + i];
  return out;
}

bool Deflate(const Bytes& in, Bytes& out) {
  // compressBound gives the worst-case size, so compress2 cannot run out of room; it then sets
  // `size` to the bytes really used and the buffer is cut to that.
  uLongf size = compressBound(uLong(in.size()));
  out.resize(size);
  // An empty vector may have a null data(), so zlib gets a real address even for zero facets.
  static const Bytef kEmpty = 0;
  if (compress2(out.data(), &size, in.empty() ? &kEmpty : in.data(), uLong(in.size()), 6) != Z_OK) return false;
  out.resize(size);
  return true;
}

}  // namespace

const char* Describe(Status status) {
  switch (status) {
    case Status::Ok: return "no error";
    case Status::NotRP: return "not an RP file";
    case Status::Unsupported: return "RP file of an unsupported version";
    case Status::Damaged: return "damaged or truncated RP file";
    case Status::TooLarge: return "too many facets";
    case Status::WrongPassword: return "wrong password";
    case Status::Altered: return "damaged or altered RP file (integrity check failed)";
    case Status::Failed: return "not enough memory or randomness";
  }
  return "unknown error";
}

// sodium_init gives 0 the first time, 1 when already done and -1 on failure, so repeated calls are
// fine.
bool CryptoReady() { return sodium_init() >= 0; }

Status ParseHeader(const uint8_t* data, size_t headSize, uint64_t size, Header& h) {
  // Counting no more head bytes than the file has keeps the subtraction from `size` further down
  // from wrapping.
  if (headSize > size) headSize = size_t(size);
  // Magic comes before length: a 5-byte file is NotRP, while a 10-byte one that starts with the
  // magic is Damaged.
  if (headSize < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) return Status::NotRP;
  if (headSize < kPlainHeaderBytes) return Status::Damaged;
  h = Header();
  h.version = Get16(data + 8);
  h.flags = Get16(data + 10);
  h.facetCount = Get32(data + 12);
  h.payloadBytes = Get64(data + 16);
  // Must precede the use of HeaderBytes(), which depends on the flags: with an unknown version or
  // flag the layout cannot be relied on.
  if (h.version != kVersion || (h.flags & ~kFlagProtected) != 0) return Status::Unsupported;
  if (headSize < h.HeaderBytes()) return Status::Damaged;
  if (h.Protected()) {
    std::memcpy(h.salt, data + 24, kSaltBytes);
    h.opsLimit = Get32(data + 40);
    h.memLimitKiB = Get32(data + 44);
    std::memcpy(h.nonce, data + 48, kNonceBytes);
    std::memcpy(h.check, data + 72, kCheckBytes);
    // Limits outside these would let a file stall or exhaust the reader.
    if (h.opsLimit < 1 || h.opsLimit > kMaxOpsLimit || h.memLimitKiB < kMinMemLimitKiB ||
        h.memLimitKiB > kMaxMemLimitKiB)
      return Status::Damaged;
  }
  // The stored length is compared with a difference, not added to the header size, because a huge
  // value from the file could overflow the sum. Requiring room for the tag lets later code
  // subtract kTagBytes freely.
  if (h.payloadBytes != size - h.HeaderBytes() || h.payloadBytes < kTagBytes) return Status::Damaged;
  return Status::Ok;
}

// The password alone decides the kind of file. The two limits are used only with a password and
// must lie in the range ParseHeader accepts, or the file will not open again.
Status Encode(const Bytes& records, const std::string& password, Bytes& file, uint32_t opsLimit, uint32_t memLimitKiB) {
  if (records.size() % kFacetBytes != 0) return Status::Damaged;
  if (records.size() > kMaxRecordBytes) return Status::TooLarge;
  if (!CryptoReady()) return Status::Failed;
  Bytes compressed;
  if (!Deflate(Shuffle(records), compressed)) return Status::Failed;

  Header h;
  h.version = kVersion;
  h.facetCount = uint32_t(records.size() / kFacetBytes);
  h.payloadBytes = compressed.size() + kTagBytes;
  if (!password.empty()) {
    h.flags = kFlagProtected;
    h.opsLimit = opsLimit;
    h.memLimitKiB = memLimitKiB;
    // Fresh for each file: the salt keeps equal passwords from giving equal keys, and the nonce
    // must not repeat under one key. Both must be filled before Derive and WriteHeader use them.
    randombytes_buf(h.salt, sizeof h.salt);
    randombytes_buf(h.nonce, sizeof h.nonce);
  }
  file.assign(h.HeaderBytes() + h.payloadBytes, 0);
  uint8_t* payload = file.data() + h.HeaderBytes();
  if (!h.Protected()) {
    WriteHeader(h, file.data());
    std::memcpy(payload, compressed.data(), compressed.size());
    // The hash covers everything before the last 16 bytes, so the header and compressed data must
    // be in place first.
    Checksum(file.data(), file.size() - kTagBytes, file.data() + file.size() - kTagBytes);
    return Status::Ok;
  }
  Keys keys;
  if (!keys.Derive(password, h)) return Status::Failed;
  // The check value must be in `h` before WriteHeader, and the header in the buffer before
  // encryption, which authenticates those very bytes.
  keys.CheckValue(h.check);
  WriteHeader(h, file.data());
  unsigned long long written = 0;
  // The header is authenticated with the data: no field of it can change unnoticed.
  crypto_aead_xchacha20poly1305_ietf_encrypt(payload, &written, compressed.data(), compressed.size(), file.data(),
                                             h.HeaderBytes(), nullptr, h.nonce, keys.Data());
  sodium_memzero(compressed.data(), compressed.size());
  return written == h.payloadBytes ? Status::Ok : Status::Failed;
}

// Costs a full key derivation. Failed means that the derivation could not run, which says nothing
// about the password.
Status CheckPassword(const Header& h, const std::string& password) {
  if (!h.Protected()) return Status::Ok;
  if (password.empty()) return Status::WrongPassword;  // never written with an empty one
  if (!CryptoReady()) return Status::Failed;
  Keys keys;
  if (!keys.Derive(password, h)) return Status::Failed;
  uint8_t check[kCheckBytes];
  keys.CheckValue(check);
  return sodium_memcmp(check, h.check, kCheckBytes) == 0 ? Status::Ok : Status::WrongPassword;
}

Status OpenProtected(const Header& h, const uint8_t* data, size_t size, const uint8_t* key, Bytes& compressed) {
  // Repeats the length tests because callers can come here without ParseHeader; the subtraction
  // and the decryption both rely on them.
  if (!h.Protected() || size != h.HeaderBytes() + h.payloadBytes || h.payloadBytes < kTagBytes) return Status::Damaged;
  compressed.assign(h.payloadBytes - kTagBytes, 0);
  unsigned long long opened = 0;
  // A payload that is only a tag leaves an empty vector, whose data() may be null; this byte gives
  // libsodium an address to which nothing is written.
  static uint8_t none = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(compressed.empty() ? &none : compressed.data(), &opened, nullptr,
                                                 data + h.HeaderBytes(), h.payloadBytes, data, h.HeaderBytes(), h.nonce,
                                                 key) != 0) {
    compressed.clear();
    return Status::Altered;
  }
  return Status::Ok;
}

Status InflateRecords(const uint8_t* compressed, size_t size, uint32_t facetCount, Bytes& records) {
  const uint64_t want = uint64_t(facetCount) * kFacetBytes;
  if (want > kMaxRecordBytes) return Status::TooLarge;
  // For 10 compressed bytes the limit is 10 * 1040 + 64 = 10464, so 209 facets (10450 bytes) pass
  // and 210 (10500) do not. The 64 leaves room for very small streams.
  if (want > uint64_t(size) * kMaxInflateRatio + 64) return Status::Damaged;  // before allocating
  // zlib counts its input in 32 bits, so a larger size would be cut short.
  if (size > UINT32_MAX) return Status::TooLarge;
  Bytes planes(size_t(want) + 1);  // one spare byte: output beyond `want` is caught as an error
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Status::Failed;
  z.next_in = const_cast<Bytef*>(compressed);
  z.avail_in = uInt(size);
  z.next_out = planes.data();
  z.avail_out = uInt(planes.size());
  const int rc = inflate(&z, Z_FINISH);
  // The stream must end, give exactly the promised bytes and use all its input, so trailing bytes
  // after it are refused too.
  const bool whole = rc == Z_STREAM_END && z.total_out == want && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return Status::Damaged;
  planes.resize(size_t(want));
  records = Unshuffle(planes);
  return Status::Ok;
}

Status Decode(const uint8_t* data, size_t size, const std::string& password, Bytes& records) {
  Header h;
  Status s = ParseHeader(data, size, h);
  if (s != Status::Ok) return s;
  const uint64_t want = uint64_t(h.facetCount) * kFacetBytes;
  if (want > kMaxRecordBytes) return Status::TooLarge;
  // Repeats InflateRecords' limit here so that an impossible facet count is refused before the
  // hashing or the slow key derivation.
  if (want > (h.payloadBytes - kTagBytes) * kMaxInflateRatio + 64) return Status::Damaged;
  if (!CryptoReady()) return Status::Failed;

  if (!h.Protected()) {
    uint8_t sum[kTagBytes];
    Checksum(data, size - kTagBytes, sum);
    if (sodium_memcmp(sum, data + size - kTagBytes, kTagBytes) != 0) return Status::Altered;
    return InflateRecords(data + h.HeaderBytes(), h.payloadBytes - kTagBytes, h.facetCount, records);
  }
  if (password.empty()) return Status::WrongPassword;
  Keys keys;
  if (!keys.Derive(password, h)) return Status::Failed;
  uint8_t check[kCheckBytes];
  keys.CheckValue(check);
  // Comparing the check first tells a wrong password from altered data. A changed salt or limit
  // also ends here as WrongPassword, since it changes the derived keys.
  if (sodium_memcmp(check, h.check, kCheckBytes) != 0) return Status::WrongPassword;
  Bytes compressed;
  s = OpenProtected(h, data, size, keys.Data(), compressed);
  if (s != Status::Ok) return s;
  s = InflateRecords(compressed.data(), compressed.size(), h.facetCount, records);
  sodium_memzero(compressed.data(), compressed.size());
  return s;
}

// A binary STL has 80 bytes of free text, a 4-byte count and then the records: 12 facets need 84 +
// 600 = 684 bytes. Bytes after the last record are ignored, and the free text is not kept.
Status RecordsFromSTL(const uint8_t* data, size_t size, Bytes& records) {
  if (size < 84) return Status::Damaged;
  const uint64_t count = Get32(data + 80);
  const uint64_t bytes = count * kFacetBytes;
  if (bytes > kMaxRecordBytes) return Status::TooLarge;
  if (84 + bytes > size) return Status::Damaged;  // fewer records than the count says
  records.assign(data + 84, data + 84 + bytes);
  return Status::Ok;
}

Bytes STLFromRecords(const Bytes& records) {
  // Many STL readers take a leading "solid" for the text format, so the header must not begin with
  // that word. The text must also stay under 80 bytes, where the count begins.
  static const char kText[] = "Binary STL file\nWritten by RPToolkit\n";
  Bytes out(84, 0);
  std::memcpy(out.data(), kText, sizeof kText - 1);
  Put32(out.data() + 80, uint32_t(records.size() / kFacetBytes));
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

}  // namespace rptk
