// CStringArray: a growable array of CString with the class library's interface.
// Index arguments out of range are programming errors; they throw std::out_of_range
// instead of corrupting memory.
#pragma once

#include <vector>

#include "CString.h"

// The strings live in a std::vector, so a reference from GetAt, ElementAt or operator[] can go
// stale once the array grows, inserts or removes.
class CStringArray {
 public:
  CStringArray() = default;
  CStringArray(const CStringArray&) = default;
  CStringArray& operator=(const CStringArray&) = default;
  CStringArray(CStringArray&&) noexcept = default;
  CStringArray& operator=(CStringArray&&) noexcept = default;
  // Virtual, so that a derived array can be deleted through a pointer to this class.
  virtual ~CStringArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  // Gives -1 for an empty array, so a loop that runs from 0 up to and including it does nothing.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1);

  const CString& GetAt(INT_PTR index) const;
  CString& ElementAt(INT_PTR index);
  void SetAt(INT_PTR index, LPCSTR text);
  void SetAtGrow(INT_PTR index, LPCSTR text);
  const CString& operator[](INT_PTR index) const { return GetAt(index); }
  CString& operator[](INT_PTR index) { return ElementAt(index); }

  // Returns the index of the new element, which is 0 for the first one.
  INT_PTR Add(const CString& text);
  INT_PTR Add(LPCSTR text) { return Add(CString(text)); }
  INT_PTR Append(const CStringArray& other);
  void Copy(const CStringArray& other);
  void InsertAt(INT_PTR index, LPCSTR text, INT_PTR count = 1);
  void InsertAt(INT_PTR start, const CStringArray* other);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);
  // Clearing keeps the reserved memory; FreeExtra asks the vector to give it back.
  void RemoveAll() { items_.clear(); }
  void FreeExtra() { items_.shrink_to_fit(); }

  // Range-for support.
  std::vector<CString>::const_iterator begin() const { return items_.begin(); }
  std::vector<CString>::const_iterator end() const { return items_.end(); }

 private:
  // Valid indexes run from 0 to GetSize() - 1, so an empty array has none.
  void CheckIndex(INT_PTR index) const;
  std::vector<CString> items_;
};
