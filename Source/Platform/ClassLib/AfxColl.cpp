/*
 * Implements a string array on top of std::vector. Element access and removal check their range
 * and throw std::out_of_range, while the calls that can grow the array fill a gap with empty
 * strings and reject only negative arguments. Adding an array to itself goes through a copy.
 */
#include "AfxColl.h"

#include <stdexcept>

void CStringArray::CheckIndex(INT_PTR index) const {
  if (index < 0 || index >= GetSize()) throw std::out_of_range("CStringArray: index out of range");
}

void CStringArray::SetSize(INT_PTR newSize, INT_PTR /*growBy*/) {
  if (newSize < 0) throw std::out_of_range("CStringArray::SetSize: negative size");
  // Growing adds empty strings and shrinking drops the tail.
  items_.resize(static_cast<size_t>(newSize));
}

const CString& CStringArray::GetAt(INT_PTR index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

CString& CStringArray::ElementAt(INT_PTR index) {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void CStringArray::SetAt(INT_PTR index, LPCSTR text) { ElementAt(index) = CString(text); }

void CStringArray::SetAtGrow(INT_PTR index, LPCSTR text) {
  if (index < 0) throw std::out_of_range("CStringArray::SetAtGrow: negative index");
  // Setting index 5 in an array of 2 makes the size 6, with 2 to 4 left empty.
  if (index >= GetSize()) items_.resize(static_cast<size_t>(index) + 1);
  items_[static_cast<size_t>(index)] = CString(text);
}

INT_PTR CStringArray::Add(const CString& text) {
  items_.push_back(text);
  return GetSize() - 1;
}

INT_PTR CStringArray::Append(const CStringArray& other) {
  INT_PTR first = GetSize();
  if (&other == this) {
    // A vector must not insert a range of its own elements, since the insertion can move them
    // while they are being read.
    std::vector<CString> copy(other.items_);
    items_.insert(items_.end(), copy.begin(), copy.end());
  } else {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  }
  return first;
}

void CStringArray::Copy(const CStringArray& other) {
  if (&other != this) items_ = other.items_;
}

void CStringArray::InsertAt(INT_PTR index, LPCSTR text, INT_PTR count) {
  if (index < 0 || count < 0) throw std::out_of_range("CStringArray::InsertAt: negative index or count");
  // With 2 elements and index 4, empty strings fill 2 and 3 and the new text lands at 4.
  if (index > GetSize()) items_.resize(static_cast<size_t>(index));
  items_.insert(items_.begin() + index, static_cast<size_t>(count), CString(text));
}

void CStringArray::InsertAt(INT_PTR start, const CStringArray* other) {
  if (!other) return;
  if (start < 0) throw std::out_of_range("CStringArray::InsertAt: negative index");
  if (start > GetSize()) items_.resize(static_cast<size_t>(start));
  // Copied because other may be this array; a self-insert past the end thus includes the padding
  // just added.
  std::vector<CString> copy(other->items_);
  items_.insert(items_.begin() + start, copy.begin(), copy.end());
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
  if (count < 0 || index < 0 || index + count > GetSize())
    throw std::out_of_range("CStringArray::RemoveAt: range out of bounds");
  items_.erase(items_.begin() + index, items_.begin() + index + count);
}
