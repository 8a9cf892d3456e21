/*
 * Passes one openNURBS object through archives held in memory. WriteRecord returns its bytes,
 * empty if the write failed, and ReadRecord turns bytes back into an object the caller owns.
 */
#include "TablesTestSupport.h"

namespace ontables_test {

std::vector<unsigned char> WriteRecord(const ON_Object& object, int version) {
  ON_Write3dmBufferArchive archive(0, 0, version, kOpenNURBSVersion);
  if (!archive.WriteObject(object)) return {};
  return archive.HarvestBuffer();
}

std::unique_ptr<ON_Object> ReadRecord(const std::vector<unsigned char>& bytes, int version, int* rc) {
  ON_Read3dmBufferArchive archive(bytes.size(), bytes.empty() ? nullptr : bytes.data(), false, version,
                                  kOpenNURBSVersion);
  ON_Object* object = nullptr;
  *rc = archive.ReadObject(&object);
  return std::unique_ptr<ON_Object>(object);
}

ON_UUID MakeUuid(unsigned int n) {
  ON_UUID id = ON_nil_uuid;
  id.Data1 = 0x12345600U + n;
  id.Data2 = static_cast<unsigned short>(0x1000 + n);
  id.Data3 = 0x4abc;
  // Varies the tail with n as well: n = 2 gives 14, 15 and on up to 21.
  for (int i = 0; i < 8; i++) id.Data4[i] = static_cast<unsigned char>(n * 7 + i);
  return id;
}

}  // namespace ontables_test
