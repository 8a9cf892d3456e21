// ON_SimpleArray, ON_ClassArray and ON_ObjectArray: counted arrays with the openNURBS interface.
#pragma once

#include "../base/ON_Base.h"
#include "../base/ON_Memory.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Index check: asserts in debug builds, unchecked in release builds as openNURBS does.
#if defined(NDEBUG)
#define ON_ARRAY_INDEX_CHECK(i, n) ((void)0)
#else
// The index expression is expanded twice, so it must have no side effects. The bound passed in is
// the count, so a slot that is allocated but lies past the count also asserts.
#define ON_ARRAY_INDEX_CHECK(i, n) assert((i) >= 0 && (i) < (n))
#endif

// Array of plain values (points, numbers, pointers, colours). Storage is one
// contiguous zero-filled block; Array() is valid until the capacity changes.
template <class T>
class ON_SimpleArray {
 public:
  ON_SimpleArray() = default;
  explicit ON_SimpleArray(int initial_capacity) { SetCapacity(initial_capacity); }
  // The member initialisers leave this array with count and capacity 0, so the assignment below
  // starts from a valid empty state.
  ON_SimpleArray(const ON_SimpleArray& src) { *this = src; }
  ON_SimpleArray(ON_SimpleArray&& src) noexcept
      : m_store(std::move(src.m_store)), m_count(src.m_count), m_capacity(src.m_capacity) {
    // The block now belongs to this array, so the source must drop its count and capacity together
    // to read as empty.
    src.m_count = src.m_capacity = 0;
  }
  virtual ~ON_SimpleArray() = default;

  ON_SimpleArray& operator=(const ON_SimpleArray& src) {
    if (this != &src) {
      // A block that is already large enough is reused, so the capacity can stay above the
      // source's: capacity 10 receiving 4 elements stays 10. Otherwise the old block goes first,
      // and with the count at 0 SetCapacity has no old elements to carry over.
      if (src.m_count > m_capacity) {
        m_store.reset();
        m_capacity = 0;
        m_count = 0;
        SetCapacity(src.m_count);
      }
      std::copy(src.m_store.get(), src.m_store.get() + src.m_count, m_store.get());
      m_count = src.m_count;
    }
    return *this;
  }
  ON_SimpleArray& operator=(ON_SimpleArray&& src) noexcept {
    if (this != &src) {
      m_store = std::move(src.m_store);
      m_count = src.m_count;
      m_capacity = src.m_capacity;
      src.m_count = src.m_capacity = 0;
    }
    return *this;
  }

  T& operator[](int i) {
    ON_ARRAY_INDEX_CHECK(i, m_count);
    return m_store[i];
  }
  const T& operator[](int i) const {
    ON_ARRAY_INDEX_CHECK(i, m_count);
    return m_store[i];
  }
  // The overloads for other index types exist because the array also converts to T*. Without them
  // an index such as a long could fit the built-in pointer subscript better than the int overload
  // and make the call ambiguous.
  T& operator[](unsigned int i) { return (*this)[static_cast<int>(i)]; }
  const T& operator[](unsigned int i) const { return (*this)[static_cast<int>(i)]; }
  T& operator[](std::size_t i) { return (*this)[static_cast<int>(i)]; }
  const T& operator[](std::size_t i) const { return (*this)[static_cast<int>(i)]; }
  T& operator[](long i) { return (*this)[static_cast<int>(i)]; }
  const T& operator[](long i) const { return (*this)[static_cast<int>(i)]; }
  // Gives null whenever the count is 0, even if capacity is reserved. Array() differs: after
  // Empty() it still returns the block.
  operator T*() { return (m_count > 0) ? m_store.get() : nullptr; }
  operator const T*() const { return (m_count > 0) ? m_store.get() : nullptr; }

  T* Array() { return m_store.get(); }
  const T* Array() const { return m_store.get(); }
  int Count() const { return m_count; }
  unsigned int UnsignedCount() const { return static_cast<unsigned int>(m_count); }
  int Capacity() const { return m_capacity; }
  unsigned int SizeOfArray() const { return static_cast<unsigned int>(m_count * sizeof(T)); }
  unsigned int SizeOfElement() const { return static_cast<unsigned int>(sizeof(T)); }

  // An index out of range gives null instead of an assert, in release builds too.
  T* At(int i) { return (i >= 0 && i < m_count) ? &m_store[i] : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < m_count) ? &m_store[i] : nullptr; }
  T* At(unsigned int i) { return At(static_cast<int>(i)); }
  const T* At(unsigned int i) const { return At(static_cast<int>(i)); }
  T* First() { return (m_count > 0) ? m_store.get() : nullptr; }
  const T* First() const { return (m_count > 0) ? m_store.get() : nullptr; }
  T* Last() { return (m_count > 0) ? m_store.get() + (m_count - 1) : nullptr; }
  const T* Last() const { return (m_count > 0) ? m_store.get() + (m_count - 1) : nullptr; }

  // Appends a zeroed element and returns it.
  T& AppendNew() {
    Grow(m_count + 1);
    // The slot may hold an old value left by Remove, Empty or a smaller SetCount, so it is reset
    // even though new blocks start out zeroed.
    m_store[m_count] = T{};
    return m_store[m_count++];
  }
  void Append(const T& x) {
    // Only a full array replaces its block on append. With room to spare the block stays put, so x
    // can be read directly even when it is an element of this array.
    if (m_count == m_capacity) {
      const T copy = x;  // x may live in this array
      Grow(m_count + 1);
      m_store[m_count++] = copy;
    } else {
      m_store[m_count++] = x;
    }
  }
  void Append(int count, const T* p) {
    if (count <= 0 || p == nullptr) return;
    // With count 6 and capacity 8, appending 3 needs 9 slots and takes the growing path. Appending
    // 2 fits and writes straight behind the last element.
    if (m_count + count > m_capacity) {
      // std::less orders pointers even when they belong to different blocks, where the built-in
      // comparison gives no dependable answer.
      const std::less<const T*> before;
      if (!before(p, m_store.get()) && before(p, m_store.get() + m_capacity)) {
        std::vector<T> copy(p, p + count);  // p points into this array: kept across the growth
        Grow(m_count + count);
        std::copy(copy.begin(), copy.end(), m_store.get() + m_count);
      } else {
        Grow(m_count + count);
        std::copy(p, p + count, m_store.get() + m_count);
      }
    } else {
      std::copy(p, p + count, m_store.get() + m_count);
    }
    m_count += count;
  }
  void Insert(int i, const T& x) {
    if (i < 0 || i > m_count) return;
    // Both the growth and the shift below can change or release what x refers to if it lies in
    // this array, so its value is taken first.
    const T copy = x;
    Grow(m_count + 1);
    // Source and target overlap, so the move runs from the end. With count 4 and i = 1, elements
    // 3, 2 and 1 go to slots 4, 3 and 2, which frees slot 1. With i equal to the count nothing
    // moves and the call appends.
    std::move_backward(m_store.get() + i, m_store.get() + m_count, m_store.get() + m_count + 1);
    m_store[i] = copy;
    ++m_count;
  }
  // On an empty array this passes -1, which the range check turns into no action.
  void Remove() { Remove(m_count - 1); }
  void Remove(int i) {
    if (i < 0 || i >= m_count) return;
    // Later elements move down by one and keep their order. The vacated last slot keeps its value
    // until it is written again, and the capacity does not change.
    std::move(m_store.get() + i + 1, m_store.get() + m_count, m_store.get() + i);
    --m_count;
  }
  // The block and its capacity are kept, so refilling does not allocate and pointers from Array()
  // stay valid.
  void Empty() { m_count = 0; }
  void Destroy() {
    m_store.reset();
    m_count = m_capacity = 0;
  }
  void EmergencyDestroy() { Destroy(); }
  // Sets every byte of the capacity to zero.
  void Zero() {
    for (int i = 0; i < m_capacity; ++i) m_store[i] = T{};
  }
  void MemSet(unsigned char value) {
    // This writes raw bytes over the whole capacity, so it suits only types for which a repeated
    // byte pattern is a usable value. The count stays as it is.
    if (m_capacity > 0) std::memset(static_cast<void*>(m_store.get()), value, sizeof(T) * m_capacity);
  }
  void Reverse() { std::reverse(m_store.get(), m_store.get() + m_count); }
  void Swap(int i, int j) {
    if (i >= 0 && j >= 0 && i < m_count && j < m_count) std::swap(m_store[i], m_store[j]);
  }

  void Reserve(std::size_t capacity) {
    // Only ever grows; a smaller request leaves the array alone.
    if (capacity > static_cast<std::size_t>(m_capacity)) SetCapacity(static_cast<int>(capacity));
  }
  void Shrink() { SetCapacity(m_count); }
  // Growing the count leaves the new elements zeroed.
  void SetCount(int count) {
    if (count < 0) count = 0;
    if (count > m_capacity) SetCapacity(count);
    // Slots below the capacity can hold old values. Going from count 5 to 2 and then to 4 resets
    // slots 2 and 3 here, so the earlier elements do not reappear.
    for (int i = m_count; i < count; ++i) m_store[i] = T{};
    m_count = count;
  }
  void SetCapacity(std::size_t capacity) {
    const int cap = static_cast<int>(capacity);
    if (cap == m_capacity) return;
    if (cap <= 0) {
      Destroy();
      return;
    }
    // The new block is filled before it replaces the old one, since the elements are copied
    // across. After that, pointers and references into the old block are invalid.
    ON_ZeroedBlock<T> p(static_cast<std::size_t>(cap));
    // A capacity below the count cuts elements off the end: 10 elements with capacity 4 leave the
    // first 4 and a count of 4.
    const int keep = std::min(m_count, cap);
    std::copy(m_store.get(), m_store.get() + keep, p.get());
    m_store = std::move(p);
    m_capacity = cap;
    m_count = keep;
  }
  int NewCapacity() const {
    // Capacity runs 8, 16, 32 and so on, doubling up to 0x100000 (1048576) elements. From there it
    // rises by 0x100000 at a time, which limits the unused memory of very large arrays.
    return (m_capacity < 8) ? 8 : (m_capacity < 0x100000 ? 2 * m_capacity : m_capacity + 0x100000);
  }

  // Linear search; index of the first element equal byte for byte to key, or -1.
  int Search(const T& key) const {
    // Comparing bytes is stricter than operator==: 0.0 and -0.0 do not match, and padding bytes
    // inside a struct count as well.
    for (int i = 0; i < m_count; ++i)
      if (0 == std::memcmp(static_cast<const void*>(&key), static_cast<const void*>(&m_store[i]), sizeof(T))) return i;
    return -1;
  }
  int Search(const T* key, int (*compar)(const T*, const T*)) const {
    for (int i = 0; i < m_count; ++i)
      if (0 == compar(key, &m_store[i])) return i;
    return -1;
  }
  // Array must be sorted by compar; index of a match or -1.
  int BinarySearch(const T* key, int (*compar)(const T*, const T*)) const {
    // An empty array gives hi = -1 and skips the loop. With 5 elements the first probe is index 2,
    // and a larger key continues with 3 to 4. Among equal elements the match found need not be the
    // first.
    int lo = 0, hi = m_count - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compar(key, &m_store[mid]);
      if (c == 0) return mid;
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    return -1;
  }
  bool QuickSort(int (*compar)(const T*, const T*)) {
    if (compar == nullptr) return false;
    // std::sort may reorder elements that compare equal. The comparison must be consistent,
    // because a contradictory order is undefined behaviour for the standard sort.
    std::sort(m_store.get(), m_store.get() + m_count, [compar](const T& a, const T& b) { return compar(&a, &b) < 0; });
    return true;
  }
  bool HeapSort(int (*compar)(const T*, const T*)) {
    if (compar == nullptr) return false;
    auto less = [compar](const T& a, const T& b) { return compar(&a, &b) < 0; };
    std::make_heap(m_store.get(), m_store.get() + m_count, less);
    std::sort_heap(m_store.get(), m_store.get() + m_count, less);
    return true;
  }
  // Fills index[] with the permutation that sorts the array (array unchanged).
  bool Sort(ON::sort_algorithm, int* index, int (*compar)(const T*, const T*)) const {
    if (index == nullptr || compar == nullptr) return false;
    for (int i = 0; i < m_count; ++i) index[i] = i;
    const T* a = m_store.get();
    // Only the indices move, and equal elements keep their original order. Values 30, 10, 20 give
    // index 1, 2, 0. The caller provides room for m_count entries.
    std::stable_sort(index, index + m_count, [a, compar](int i, int j) { return compar(a + i, a + j) < 0; });
    return true;
  }
  // Reorders by index[] as returned by Sort.
  bool Permute(const int* index) {
    if (index == nullptr) return false;
    // Slots are overwritten while others are still to be read, so the values come from a copy.
    // Index 1, 2, 0 turns 30, 10, 20 into 10, 20, 30. Every entry must lie between 0 and m_count -
    // 1.
    std::vector<T> tmp(m_store.get(), m_store.get() + m_count);
    for (int i = 0; i < m_count; ++i) m_store[i] = tmp[index[i]];
    return true;
  }

 protected:
  void Grow(int needed) {
    if (needed > m_capacity) {
      int cap = NewCapacity();
      // A large append can need more than one growth step: capacity 8 with 100 needed would step
      // to 16, so it is raised to 100.
      if (cap < needed) cap = needed;
      SetCapacity(cap);
    }
  }
  // The array is the sole owner of this block. Elements 0 to m_count - 1 are live, and 0 <=
  // m_count <= m_capacity holds between calls.
  ON_ZeroedBlock<T> m_store;
  int m_count = 0;
  int m_capacity = 0;
};

// Array of class values with real constructors, copies and destructors.
template <class T>
class ON_ClassArray {
 public:
  ON_ClassArray() = default;
  explicit ON_ClassArray(int initial_capacity) { Reserve(initial_capacity); }
  ON_ClassArray(const ON_ClassArray&) = default;
  ON_ClassArray(ON_ClassArray&&) noexcept = default;
  ON_ClassArray& operator=(const ON_ClassArray&) = default;
  ON_ClassArray& operator=(ON_ClassArray&&) noexcept = default;
  virtual ~ON_ClassArray() = default;

  T& operator[](int i) {
    ON_ARRAY_INDEX_CHECK(i, Count());
    return m_v[static_cast<std::size_t>(i)];
  }
  const T& operator[](int i) const {
    ON_ARRAY_INDEX_CHECK(i, Count());
    return m_v[static_cast<std::size_t>(i)];
  }
  T& operator[](unsigned int i) { return (*this)[static_cast<int>(i)]; }
  const T& operator[](unsigned int i) const { return (*this)[static_cast<int>(i)]; }
  T& operator[](std::size_t i) { return (*this)[static_cast<int>(i)]; }
  const T& operator[](std::size_t i) const { return (*this)[static_cast<int>(i)]; }
  T& operator[](long i) { return (*this)[static_cast<int>(i)]; }
  const T& operator[](long i) const { return (*this)[static_cast<int>(i)]; }
  // Null for an empty array, whereas data() on an empty vector may or may not be null.
  operator T*() { return m_v.empty() ? nullptr : m_v.data(); }
  operator const T*() const { return m_v.empty() ? nullptr : m_v.data(); }
  T* Array() { return m_v.data(); }
  const T* Array() const { return m_v.data(); }

  int Count() const { return static_cast<int>(m_v.size()); }
  unsigned int UnsignedCount() const { return static_cast<unsigned int>(m_v.size()); }
  int Capacity() const { return static_cast<int>(m_v.capacity()); }
  unsigned int SizeOfElement() const { return static_cast<unsigned int>(sizeof(T)); }

  T* At(int i) { return (i >= 0 && i < Count()) ? &m_v[static_cast<std::size_t>(i)] : nullptr; }
  const T* At(int i) const { return (i >= 0 && i < Count()) ? &m_v[static_cast<std::size_t>(i)] : nullptr; }
  T* At(unsigned int i) { return At(static_cast<int>(i)); }
  const T* At(unsigned int i) const { return At(static_cast<int>(i)); }
  T* First() { return m_v.empty() ? nullptr : &m_v.front(); }
  const T* First() const { return m_v.empty() ? nullptr : &m_v.front(); }
  T* Last() { return m_v.empty() ? nullptr : &m_v.back(); }
  const T* Last() const { return m_v.empty() ? nullptr : &m_v.back(); }

  T& AppendNew() {
    m_v.emplace_back();
    return m_v.back();
  }
  void Append(const T& x) {
    if (m_v.size() == m_v.capacity()) {
      T copy(x);  // x may live in this array
      m_v.push_back(std::move(copy));
    } else {
      m_v.push_back(x);
    }
  }
  void Append(T&& x) {
    if (m_v.size() == m_v.capacity()) {
      T taken(std::move(x));  // x may live in this array
      m_v.push_back(std::move(taken));
    } else {
      m_v.push_back(std::move(x));
    }
  }
  void Append(int count, const T* p) {
    if (count <= 0 || p == nullptr) return;
    // p may point into this array, and push_back can reallocate or outgrow it, so the range is
    // copied before the first element is added.
    std::vector<T> copy(p, p + count);
    for (auto& e : copy) m_v.push_back(std::move(e));
  }
  void Insert(int i, const T& x) {
    if (i < 0 || i > Count()) return;
    // Inserting shifts the later elements, so x is copied first in case it is one of them.
    T copy(x);
    m_v.insert(m_v.begin() + i, std::move(copy));
  }
  void Remove() { Remove(Count() - 1); }
  void Remove(int i) {
    if (i < 0 || i >= Count()) return;
    m_v.erase(m_v.begin() + i);
  }
  void Empty() { m_v.clear(); }
  void Destroy() {
    m_v.clear();
    // clear destroys the elements but keeps the memory; shrink_to_fit then asks for its release,
    // which the standard library is free to decline.
    m_v.shrink_to_fit();
  }
  void Reverse() { std::reverse(m_v.begin(), m_v.end()); }
  void Swap(int i, int j) {
    if (i >= 0 && j >= 0 && i < Count() && j < Count()) std::swap(m_v[i], m_v[j]);
  }
  void Reserve(std::size_t capacity) { m_v.reserve(capacity); }
  void Shrink() { m_v.shrink_to_fit(); }
  // Growing the count adds default-constructed elements.
  void SetCount(int count) { m_v.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
  void SetCapacity(std::size_t capacity) {
    // Elements past the new capacity are destroyed here. When the capacity shrinks, the vector is
    // asked to fit its size, not the request: 3 elements, capacity 16 and a request for 8 aim at
    // 3.
    if (capacity < m_v.size()) m_v.resize(capacity);
    if (capacity > m_v.capacity())
      m_v.reserve(capacity);
    else if (capacity < m_v.capacity())
      m_v.shrink_to_fit();
  }

  int Search(const T* key, int (*compar)(const T*, const T*)) const {
    for (int i = 0; i < Count(); ++i)
      if (0 == compar(key, &m_v[i])) return i;
    return -1;
  }
  int BinarySearch(const T* key, int (*compar)(const T*, const T*)) const {
    // The same search as in ON_SimpleArray: the array must already be sorted by compar, and -1
    // means no match.
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compar(key, &m_v[mid]);
      if (c == 0) return mid;
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    return -1;
  }
  bool QuickSort(int (*compar)(const T*, const T*)) {
    if (compar == nullptr) return false;
    // Whole objects are moved about here, so pointers to elements may afterwards refer to
    // different values. Sort leaves the objects in place and orders only indices.
    std::sort(m_v.begin(), m_v.end(), [compar](const T& a, const T& b) { return compar(&a, &b) < 0; });
    return true;
  }
  bool HeapSort(int (*compar)(const T*, const T*)) { return QuickSort(compar); }
  bool Sort(ON::sort_algorithm, int* index, int (*compar)(const T*, const T*)) const {
    if (index == nullptr || compar == nullptr) return false;
    for (int i = 0; i < Count(); ++i) index[i] = i;
    const T* a = m_v.data();
    std::stable_sort(index, index + Count(), [a, compar](int i, int j) { return compar(a + i, a + j) < 0; });
    return true;
  }

 protected:
  std::vector<T> m_v;
};

// Array of ON_Object-derived values (copies keep their user data with the copy).
template <class T>
class ON_ObjectArray : public ON_ClassArray<T> {
 public:
  ON_ObjectArray() = default;
  explicit ON_ObjectArray(int initial_capacity) : ON_ClassArray<T>(initial_capacity) {}
  // Declaring the copy operations and the destructor means no move operations are generated, so
  // moving an ON_ObjectArray copies its elements.
  ON_ObjectArray(const ON_ObjectArray&) = default;
  ON_ObjectArray& operator=(const ON_ObjectArray&) = default;
  ~ON_ObjectArray() override = default;
};
