/*
 * Converts colours between 0-255 channels, 0-1 fractions and hue, saturation and value, with one
 * packed 32-bit word as the only state. The constructors and setters here go through SetRGBA,
 * which clamps and packs, apart from SetAlpha, which swaps the top byte alone. The HSV getters
 * recompute from the stored 8-bit channels on each call, so a colour given to SetHSV reads back
 * rounded.
 */
#include "ON_Color.h"

#include <algorithm>

namespace {
unsigned int Clamp255(int v) { return static_cast<unsigned int>(std::min(255, std::max(0, v))); }
// Rounds to the nearest step after clamping: 0.5 gives floor(127.5 + 0.5) = 128.
int FromFraction(double f) { return static_cast<int>(std::floor(std::min(1.0, std::max(0.0, f)) * 255.0 + 0.5)); }
}  // namespace

ON_Color::ON_Color(int red, int green, int blue) : m_color(0) { SetRGB(red, green, blue); }
ON_Color::ON_Color(int red, int green, int blue, int alpha) : m_color(0) { SetRGBA(red, green, blue, alpha); }

void ON_Color::SetRGBA(int red, int green, int blue, int alpha) {
  // Without the clamp, a channel above 255 would spill into its neighbour's byte.
  m_color = Clamp255(red) | (Clamp255(green) << 8) | (Clamp255(blue) << 16) | (Clamp255(alpha) << 24);
}
void ON_Color::SetFractionalRGB(double r, double g, double b) {
  SetRGB(FromFraction(r), FromFraction(g), FromFraction(b));
}
void ON_Color::SetFractionalRGBA(double r, double g, double b, double a) {
  SetRGBA(FromFraction(r), FromFraction(g), FromFraction(b), FromFraction(a));
}
void ON_Color::SetAlpha(int alpha) { m_color = (m_color & 0x00FFFFFFu) | (Clamp255(alpha) << 24); }

double ON_Color::Hue() const {
  const double r = FractionRed(), g = FractionGreen(), b = FractionBlue();
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  // Greys have no hue, and leaving here avoids dividing by zero below.
  if (d <= 0.0) return 0.0;
  double h;
  // Each branch measures from the primary that dominates, in 60 degree steps: pure blue gives 4,
  // so 4pi/3.
  if (mx == r)
    h = (g - b) / d;
  else if (mx == g)
    h = 2.0 + (b - r) / d;
  else
    h = 4.0 + (r - g) / d;
  h *= ON_PI / 3.0;
  // Red with more blue than green comes out negative: magenta gives -pi/3, which becomes 5pi/3.
  if (h < 0.0) h += 2.0 * ON_PI;
  return h;
}
double ON_Color::Saturation() const {
  const double mx = std::max({FractionRed(), FractionGreen(), FractionBlue()});
  const double mn = std::min({FractionRed(), FractionGreen(), FractionBlue()});
  return (mx > 0.0) ? (mx - mn) / mx : 0.0;
}
double ON_Color::Value() const { return std::max({FractionRed(), FractionGreen(), FractionBlue()}); }
void ON_Color::SetHSV(double h, double s, double v) {
  double r = v, g = v, b = v;
  if (s > 0.0) {
    // fmod keeps the sign of h, so negative angles still need one turn added.
    h = std::fmod(h, 2.0 * ON_PI);
    if (h < 0.0) h += 2.0 * ON_PI;
    h /= ON_PI / 3.0;
    // The remainder catches a tiny negative hue that rounds up to a full turn and would otherwise
    // land in sector 6.
    const int i = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    // p is the lowest channel, q falls and t rises across the sector. With h = pi/2, s = 1, v = 1:
    // i = 1, f = 0.5, q = 0.5, giving (0.5, 1, 0).
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i) {
      case 0:
        r = v;
        g = t;
        b = p;
        break;
      case 1:
        r = q;
        g = v;
        b = p;
        break;
      case 2:
        r = p;
        g = v;
        b = t;
        break;
      case 3:
        r = p;
        g = q;
        b = v;
        break;
      case 4:
        r = t;
        g = p;
        b = v;
        break;
      default:
        r = v;
        g = p;
        b = q;
        break;
    }
  }
  // Passing the current alpha back keeps it; SetFractionalRGB would reset it to 0.
  SetFractionalRGBA(r, g, b, FractionAlpha());
}
