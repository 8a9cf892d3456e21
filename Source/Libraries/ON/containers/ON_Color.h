// ON_Color: packed 0xAABBGGRR like a Windows COLORREF (red in the low byte).
#pragma once

#include "../base/ON_Base.h"

// The packed word is the whole state, so copying and comparing a colour is integer work.
class ON_CLASS ON_Color {
 public:
  // Takes the packed value unchanged, alpha byte included; the default 0 is opaque black.
  ON_Color(unsigned int colorref = 0) : m_color(colorref) {}
  ON_Color(int red, int green, int blue);
  ON_Color(int red, int green, int blue, int alpha);
  operator unsigned int() const { return m_color; }
  // Alpha takes part, so equal RGB with different alpha compares unequal.
  bool operator==(const ON_Color& c) const { return m_color == c.m_color; }
  bool operator!=(const ON_Color& c) const { return m_color != c.m_color; }

  // The masks undo the packing: 0x00204060 reads as red 96, green 64, blue 32.
  int Red() const { return static_cast<int>(m_color & 0xFFu); }
  int Green() const { return static_cast<int>((m_color >> 8) & 0xFFu); }
  int Blue() const { return static_cast<int>((m_color >> 16) & 0xFFu); }
  int Alpha() const { return static_cast<int>((m_color >> 24) & 0xFFu); }  // 0 = opaque
  double FractionRed() const { return Red() / 255.0; }
  double FractionGreen() const { return Green() / 255.0; }
  double FractionBlue() const { return Blue() / 255.0; }
  double FractionAlpha() const { return Alpha() / 255.0; }
  // Also resets alpha to 0, so call SetAlpha afterwards if transparency must survive.
  void SetRGB(int red, int green, int blue) { SetRGBA(red, green, blue, 0); }
  void SetRGBA(int red, int green, int blue, int alpha);
  void SetFractionalRGB(double red, double green, double blue);
  void SetFractionalRGBA(double red, double green, double blue, double alpha);
  void SetAlpha(int alpha);
  // Greys, black and white included, report 0, the same as pure red.
  double Hue() const;         // radians in [0, 2pi)
  double Saturation() const;  // 0..1
  double Value() const;       // 0..1
  // h is in radians and may be any finite angle; alpha is left as it was.
  void SetHSV(double h, double s, double v);
  // Returns the value so it can be compared with other ordering values.
  unsigned int WindowsRGB() const { return m_color & 0x00FFFFFFu; }

 private:
  unsigned int m_color;
};
