// Small value classes of the class library: CPoint, CSize, CRect.
#pragma once

#include "WinTypes.h"

// Adds constructors and comparison to SIZE but no fields.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const CSize& o) const { return !(*this == o); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  void SetPoint(int x0, int y0) {
    x = x0;
    y = y0;
  }
  // Moves relative to the current position, where SetPoint replaces it.
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  // A signed difference: left 10 and right 30 give 20, and swapped edges give -20.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // One side of zero or less is enough, so 20 by 0 is empty and so are swapped edges.
  bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  // Compares edges, so two empty rectangles can differ.
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
