// A small JSON reader for the reference dumps that tests/rhino3dm/dump3dm.js
// prints: objects, arrays, strings, numbers, true, false, null.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minijson {

struct Value {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool b = false;
  double num = 0;
  std::string str;
  std::vector<Value> arr;
  std::map<std::string, Value> obj;

  bool IsNull() const { return kind == kNull; }
  // Member access; a null value when absent or when this is not an object.
  const Value& operator[](const std::string& key) const;
  const Value& operator[](std::size_t i) const;
  std::size_t size() const { return kind == kArray ? arr.size() : obj.size(); }
  int Int() const { return static_cast<int>(num); }
};

// Parses text; throws std::runtime_error on malformed input.
Value Parse(const std::string& text);

}  // namespace minijson
