/*
 * Holds the library's shared groundwork: message reporting, the two CRCs, conversion of stored
 * integers to enum values, and unit scaling. ON_Error, ON_Warning and a failed ON_Assert all go
 * through Report, which either counts and prints a message at once or hands it to the
 * ON_HeldMessages that the current thread has in scope. Release later counts and prints what was
 * held. Counters and log choice are shared by all threads, while the holding is per thread. The
 * CRC functions take the previous remainder, so a long run can be fed in pieces.
 */
#include "ON_Base.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <libdeflate.h>

namespace {
std::atomic<int> g_error_count{0};
std::atomic<int> g_warning_count{0};
std::atomic<std::FILE*> g_error_log{nullptr};
// Tells "never set" from "set to null": until a log is chosen messages go to stderr, and after a
// null is chosen nothing is printed, though counting goes on.
std::atomic<bool> g_error_log_set{false};

// Being thread_local, a scope opened on one thread leaves the messages of other threads going
// straight to the log.
thread_local ON_HeldMessages* t_held = nullptr;  // see ON_HeldMessages::Scope

std::FILE* ErrorLog() { return g_error_log_set.load() ? g_error_log.load() : stderr; }

// Counts and shows one message, or holds it while this thread's are held.
void Report(const char* kind, const char* file, int line, const char* format, va_list args) {
  // Every kind other than WARNING counts as an error, so failed asserts raise the error count.
  const bool warning = std::strcmp(kind, "WARNING") == 0;
  // Longer messages are cut to 1023 characters. The second buffer adds room for the prefix, but a
  // very long file path can still cut the end of the text.
  char text[1024];
  std::vsnprintf(text, sizeof(text), format ? format : "", args);
  char whole[1200];
  std::snprintf(whole, sizeof(whole), "openNURBS %s: %s:%d %s", kind, file ? file : "", line, text);
  // A held message is neither counted nor printed here; ON_HeldMessages::Release does both.
  if (t_held) {
    t_held->Hold(warning, whole);
    return;
  }
  ++(warning ? g_warning_count : g_error_count);
  if (std::FILE* fp = ErrorLog()) std::fprintf(fp, "%s\n", whole);
}
}  // namespace

// NaN passes the first comparison, since it is unequal to everything, and is turned away by
// isfinite.
bool ON_IsValid(double x) { return x != ON_UNSET_VALUE && std::isfinite(x); }
bool ON_IsValidFloat(float x) { return x != ON_UNSET_FLOAT && std::isfinite(x); }

void ON_Error(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report("ERROR", file, line, format, args);
  va_end(args);
}

void ON_Warning(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report("WARNING", file, line, format, args);
  va_end(args);
}

// A failed condition is only reported; control returns to the caller, which must cope with the bad
// state itself.
void ON_Assert(int bCondition, const char* file, int line, const char* format, ...) {
  if (bCondition) return;
  va_list args;
  va_start(args, format);
  Report("ASSERT", file, line, format, args);
  va_end(args);
}

void ON_HeldMessages::Hold(bool is_warning, std::string text) { m_messages.emplace_back(is_warning, std::move(text)); }

// Writes to the counters and log directly instead of through Report, so messages are not held a
// second time if a scope is still open. The log is the one in force now, not when the messages
// arose, and they come out in the order they were held.
void ON_HeldMessages::Release() {
  std::FILE* fp = ErrorLog();
  for (const auto& [warning, text] : m_messages) {
    ++(warning ? g_warning_count : g_error_count);
    if (fp) std::fprintf(fp, "%s\n", text.c_str());
  }
  m_messages.clear();
}

// Scopes nest: each remembers the one it replaces and its destructor puts that back. They must
// therefore end in reverse order on the thread that opened them, and `held` must outlive its
// scope.
ON_HeldMessages::Scope::Scope(ON_HeldMessages& held) : m_outer(t_held) { t_held = &held; }
ON_HeldMessages::Scope::~Scope() { t_held = m_outer; }

int ON_GetErrorCount() { return g_error_count.load(); }
int ON_GetWarningCount() { return g_warning_count.load(); }

void ON_SetErrorLogFile(std::FILE* fp) {
  // The file is stored before the flag; the other way round, another thread could see the flag set
  // and still read the old null, losing its message.
  g_error_log.store(fp);
  g_error_log_set.store(true);
}

// Start with 0 and pass each result on to continue: the CRC of A then B equals the CRC of B
// started from that of A. An empty or null buffer leaves the remainder as it was.
ON__UINT32 ON_CRC32(ON__UINT32 current_remainder, std::size_t sizeof_buffer, const void* buffer) {
  if (sizeof_buffer == 0 || buffer == nullptr) return current_remainder;
  // zlib's CRC-32. Most calls come from the archive's small reads (a few bytes),
  // where eight table lookups at a time beat the call into libdeflate; larger
  // runs use its carry-less multiplies.
  if (sizeof_buffer < 64) {
    // Built once, on the first short call; initialization of a local static is thread-safe.
    static const auto table = [] {
      struct T {
        ON__UINT32 v[8][256];
      } t{};
      for (ON__UINT32 i = 0; i < 256; ++i) {
        ON__UINT32 r = i;
        // Bit-reversed form, so bits leave at the low end. For i = 128, seven plain shifts bring r
        // to 1 and the eighth gives 0xEDB88320.
        for (int k = 0; k < 8; ++k) r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : (r >> 1);
        t.v[0][i] = r;
      }
      // Row k holds the remainder of a byte followed by k zero bytes. Each row is made from the
      // one before, so the order of k matters.
      for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i) t.v[k][i] = (t.v[k - 1][i] >> 8) ^ t.v[0][t.v[k - 1][i] & 0xFFu];
      return t;
    }();
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    // The remainder is kept complemented between calls' ends; undoing that here and redoing it on
    // return is what lets calls chain, also with the libdeflate branch.
    ON__UINT32 crc = ~current_remainder;
    for (; sizeof_buffer >= 8; sizeof_buffer -= 8, p += 8) {
      ON__UINT32 lo = 0, hi = 0;  // little-endian words, as the bytes come
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + 4, 4);
      lo ^= crc;
      // The first byte has seven more after it in this block and so uses row 7; the last uses row
      // 0.
      crc = table.v[7][lo & 0xFFu] ^ table.v[6][(lo >> 8) & 0xFFu] ^ table.v[5][(lo >> 16) & 0xFFu] ^
            table.v[4][lo >> 24] ^ table.v[3][hi & 0xFFu] ^ table.v[2][(hi >> 8) & 0xFFu] ^
            table.v[1][(hi >> 16) & 0xFFu] ^ table.v[0][hi >> 24];
    }
    // At most 7 bytes are left: 15 bytes go as one block of 8, one of 4 and three single bytes.
    if (sizeof_buffer >= 4) {
      ON__UINT32 w = 0;
      std::memcpy(&w, p, 4);
      w ^= crc;
      crc = table.v[3][w & 0xFFu] ^ table.v[2][(w >> 8) & 0xFFu] ^ table.v[1][(w >> 16) & 0xFFu] ^ table.v[0][w >> 24];
      sizeof_buffer -= 4;
      p += 4;
    }
    for (; sizeof_buffer > 0; --sizeof_buffer, ++p) crc = table.v[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return ~crc;
  }
  return libdeflate_crc32(current_remainder, buffer, sizeof_buffer);
}

// CCITT polynomial 0x1021 in the augmented form 3DM uses: the byte enters at the low end.
ON__UINT16 ON_CRC16(ON__UINT16 current_remainder, std::size_t sizeof_buffer, const void* buffer) {
  if (sizeof_buffer == 0 || buffer == nullptr) return current_remainder;
  static const auto table = [] {
    struct T {
      ON__UINT16 v[256];
    } t{};
    for (unsigned int i = 0; i < 256; ++i) {
      unsigned int r = i << 8;
      // Only bit 15 is tested, so bits pushed above it do no harm and are masked off below. For i
      // = 1, r climbs from 0x0100 to 0x8000 in seven shifts and the eighth gives 0x1021.
      for (int k = 0; k < 8; ++k) r = (r & 0x8000u) ? ((r << 1) ^ 0x1021u) : (r << 1);
      t.v[i] = static_cast<ON__UINT16>(r & 0xFFFFu);
    }
    return t;
  }();
  const unsigned char* p = static_cast<const unsigned char*>(buffer);
  unsigned int r = current_remainder;
  // A byte affects the polynomial step only after two more have followed. From 0, byte 0x01 gives
  // just 0x0001; two zero bytes then take it to 0x0100 and 0x1021.
  for (std::size_t i = 0; i < sizeof_buffer; ++i) r = ((r << 8) ^ p[i] ^ table.v[(r >> 8) & 0xFFu]) & 0xFFFFu;
  return static_cast<ON__UINT16>(r);
}

int ON::Version() { return ON_VERSION; }
const char* ON::SourceRevision() { return "oncore"; }
void ON::Begin() {}
void ON::End() {}

ON::endian ON::Endian() { return ON::little_endian; }

// Both ends are inclusive and only the range is checked, so a number between them is cast even if
// no enumerator has it.
#define ON_ENUM_FROM_INT(type, fn, first, last, fallback)                                                         \
  ON::type ON::fn(int i) {                                                                                        \
    return (i >= static_cast<int>(first) && i <= static_cast<int>(last)) ? static_cast<ON::type>(i) : (fallback); \
  }

// The fallback is the first enumerator except for sort_algorithm, which falls back to its last,
// quick_sort.
ON_ENUM_FROM_INT(point_style, PointStyle, unknown_point_style, intrinsic_point_style, unknown_point_style)
ON_ENUM_FROM_INT(knot_style, KnotStyle, unknown_knot_style, non_uniform_knots, unknown_knot_style)
ON_ENUM_FROM_INT(continuity, Continuity, unknown_continuity, Gsmooth_continuous, unknown_continuity)
ON_ENUM_FROM_INT(curve_style, CurveStyle, unknown_curve_style, freeform_curve, unknown_curve_style)
ON_ENUM_FROM_INT(surface_style, SurfaceStyle, unknown_surface_style, freeform_surface, unknown_surface_style)
ON_ENUM_FROM_INT(sort_algorithm, SortAlgorithm, heap_sort, quick_sort, quick_sort)
ON_ENUM_FROM_INT(endian, Endian, little_endian, big_endian, little_endian)
ON_ENUM_FROM_INT(view_projection, ViewProjection, unknown_view, perspective_view, unknown_view)
ON_ENUM_FROM_INT(coordinate_system, CoordinateSystem, world_cs, screen_cs, world_cs)
ON_ENUM_FROM_INT(exception_type, ExceptionType, unknown_exception, unexpected_value_in_archive, unknown_exception)
ON_ENUM_FROM_INT(layer_mode, LayerMode, normal_layer, locked_layer, normal_layer)
ON_ENUM_FROM_INT(object_mode, ObjectMode, normal_object, idef_object, normal_object)
ON_ENUM_FROM_INT(object_color_source, ObjectColorSource, color_from_layer, color_from_parent, color_from_layer)
ON_ENUM_FROM_INT(plot_color_source, PlotColorSource, plot_color_from_layer, plot_color_from_parent,
                 plot_color_from_layer)
ON_ENUM_FROM_INT(curvature_style, CurvatureStyle, unknown_curvature_style, max_curvature, unknown_curvature_style)
ON_ENUM_FROM_INT(display_mode, DisplayMode, default_display, renderpreview_display, default_display)
ON_ENUM_FROM_INT(view_type, ViewType, model_view_type, nested_view_type, model_view_type)
ON_ENUM_FROM_INT(texture_mode, TextureMode, no_texture, decal_texture, no_texture)
ON_ENUM_FROM_INT(bitmap_type, BitmapType, unknown_bitmap_type, png_bitmap, unknown_bitmap_type)
ON_ENUM_FROM_INT(mesh_type, MeshType, default_mesh, any_mesh, default_mesh)
ON_ENUM_FROM_INT(eAnnotationType, AnnotationType, dtNothing, dtDimOrdinate, dtNothing)
ON_ENUM_FROM_INT(eTextDisplayMode, TextDisplayMode, dtNormal, dtInLine, dtNormal)
ON_ENUM_FROM_INT(distance_display_mode, DistanceDisplayMode, decimal, feet_inches, decimal)

ON::archive_mode ON::ArchiveMode(int i) {
  switch (i) {
    case read: return read;
    case write: return write;
    case readwrite: return readwrite;
    case read3dm: return read3dm;
    case write3dm: return write3dm;
    default: return unknown_archive_mode;
  }
}

ON::plot_weight_source ON::PlotWeightSource(int i) {
  // 2 is not accepted as a source and gives the layer, like any other value but 1 and 3. The next
  // two functions follow the same rule.
  return (i == 1) ? plot_weight_from_object : (i == 3 ? plot_weight_from_parent : plot_weight_from_layer);
}
ON::object_linetype_source ON::ObjectLinetypeSource(int i) {
  return (i == 1) ? linetype_from_object : (i == 3 ? linetype_from_parent : linetype_from_layer);
}
ON::object_material_source ON::ObjectMaterialSource(int i) {
  return (i == 1) ? material_from_object : (i == 3 ? material_from_parent : material_from_layer);
}

ON::light_style ON::LightStyle(int i) {
  return (i >= camera_directional_light && i <= world_rectangular_light) ? static_cast<light_style>(i)
                                                                         : unknown_light_style;
}

ON::object_decoration ON::ObjectDecoration(int i) {
  switch (i) {
    case start_arrowhead: return start_arrowhead;
    case end_arrowhead: return end_arrowhead;
    case both_arrowhead: return both_arrowhead;
    default: return no_object_decoration;
  }
}

ON::object_type ON::ObjectType(int i) {
  const unsigned int u = static_cast<unsigned int>(i);
  // Single bits are object types; any other value is unknown except "any".
  if (u == 0xFFFFFFFFu) return any_object;
  // Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0, but 12 & 11 is 8.
  // Whether that bit has a named type is not checked.
  if (u != 0 && (u & (u - 1)) == 0) return static_cast<object_type>(u);
  return unknown_object_type;
}

ON::unit_system ON::UnitSystem(int i) {
  return (i >= no_unit_system && i <= parsecs) ? static_cast<unit_system>(i) : no_unit_system;
}

namespace {
double MetersPerUnit(ON::unit_system us) {
  switch (us) {
    case ON::angstroms: return 1.0e-10;
    case ON::nanometers: return 1.0e-9;
    case ON::microns: return 1.0e-6;
    case ON::millimeters: return 1.0e-3;
    case ON::centimeters: return 1.0e-2;
    case ON::decimeters: return 1.0e-1;
    case ON::meters: return 1.0;
    case ON::dekameters: return 1.0e1;
    case ON::hectometers: return 1.0e2;
    case ON::kilometers: return 1.0e3;
    case ON::megameters: return 1.0e6;
    case ON::gigameters: return 1.0e9;
    case ON::microinches: return 2.54e-8;
    case ON::mils: return 2.54e-5;
    case ON::inches: return 0.0254;
    case ON::feet: return 0.3048;
    case ON::yards: return 0.9144;
    case ON::miles: return 1609.344;
    case ON::printer_point: return 0.0254 / 72.0;
    case ON::printer_pica: return 0.0254 / 6.0;
    case ON::nautical_mile: return 1852.0;
    case ON::astronomical: return 1.4959787e+11;
    case ON::lightyears: return 9.4607304725808e+15;
    case ON::parsecs: return 3.08567758e+16;
    // Having no unit system counts as metres, and a nonzero value here keeps the division in
    // UnitScale defined.
    default: return 1.0;
  }
}
}  // namespace

double ON::UnitScale(ON::unit_system us_from, ON::unit_system us_to) {
  return MetersPerUnit(us_from) / MetersPerUnit(us_to);
}
