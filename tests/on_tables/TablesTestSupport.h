// Archive helpers shared by the table and annotation tests.
#pragma once

#include "opennurbs.h"

#include <memory>
#include <vector>

namespace ontables_test {

constexpr unsigned int kOpenNURBSVersion = 200707180U;

// Writes one object record (class id, data, end mark) into a memory archive.
std::vector<unsigned char> WriteRecord(const ON_Object& object, int version);

// Reads one object record back; rc gets ReadObject's result.
std::unique_ptr<ON_Object> ReadRecord(const std::vector<unsigned char>& bytes, int version, int* rc);

// Write then read; null when the record did not come back as class T.
template <class T>
std::unique_ptr<T> RoundTrip(const T& object, int version) {
  int rc = 0;
  std::unique_ptr<ON_Object> back = ReadRecord(WriteRecord(object, version), version, &rc);
  if (1 != rc || !T::Cast(back.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(back.release()));
}

ON_UUID MakeUuid(unsigned int n);

}  // namespace ontables_test
