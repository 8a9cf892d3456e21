// Basic types, constants, the ON namespace class with its enums, and error reporting.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

// The same digits stand in the comment on ON::Version(), so both places change together.
#define ON_VERSION 200707180

// A plain int, so it can hold more than 0 and 1. Test it for zero or nonzero: a value of 2 counts
// as true in an if, yet 2 == true is false.
typedef int ON_BOOL32;
typedef std::int8_t ON__INT8;
typedef std::uint8_t ON__UINT8;
typedef std::int16_t ON__INT16;
typedef std::uint16_t ON__UINT16;
typedef std::int32_t ON__INT32;
typedef std::uint32_t ON__UINT32;
typedef std::int64_t ON__INT64;
typedef std::uint64_t ON__UINT64;
// Wide enough to hold a pointer converted to an integer and back, so its size follows the
// platform, unlike the fixed widths above.
typedef std::intptr_t ON__INT_PTR;
typedef std::uintptr_t ON__UINT_PTR;

#if !defined(ON_CLASS)
#define ON_CLASS
#endif
#if !defined(ON_DECL)
#define ON_DECL
#endif
#if !defined(ON_EXTERN_DECL)
// The guard lets a build define the macro beforehand, as with ON_CLASS and ON_DECL.
#define ON_EXTERN_DECL extern
#endif

#define ON_PI                       3.141592653589793238462643
// The parentheses keep the quotient whole inside a larger expression, so x / ON_DEGREES_TO_RADIANS
// divides by all of it. 90 * ON_DEGREES_TO_RADIANS is about 1.5708.
#define ON_DEGREES_TO_RADIANS       (ON_PI / 180.0)
#define ON_RADIANS_TO_DEGREES       (180.0 / ON_PI)
#define ON_SQRT2                    1.414213562373095048801689
#define ON_SQRT3                    1.732050807568877293527446
#define ON_DBL_MAX                  DBL_MAX
// The smallest positive normalized double, not the most negative one; a search for a maximum
// starts from -ON_DBL_MAX instead.
#define ON_DBL_MIN                  DBL_MIN
#define ON_FLT_MAX                  FLT_MAX
#define ON_EPSILON                  2.2204460492503131e-16
#define ON_SQRT_EPSILON             1.490116119385000000e-8
#define ON_FLOAT_EPSILON            1.192092896e-07
#define ON_SQRT_FLOAT_EPSILON       3.452669830725202719e-4
// A finite number inside the double range, so std::isfinite alone does not catch it. Test for it
// before doing arithmetic: the sum of two unset values overflows to minus infinity and no longer
// compares equal to the marker.
#define ON_UNSET_VALUE              -1.23432101234321e+308
// Floats need a marker of their own because ON_UNSET_VALUE lies far outside the float range, which
// ends near 3.4e+38.
#define ON_UNSET_FLOAT              -1.234321e+38f
#define ON_UNSET_POSITIVE_VALUE     1.23432101234321e+308
// Exactly 2^-32, an absolute tolerance, so its meaning depends on the size of the values compared.
#define ON_ZERO_TOLERANCE           2.3283064365386962890625e-10
#define ON_ZERO_CURVATURE_TOLERANCE 1.0e-8
#define ON_UNSET_COLOR              0xFFFFFFFFU
#define ON_MAX_SIZE_T               SIZE_MAX

// True when x is a finite number and not ON_UNSET_VALUE.
ON_DECL bool ON_IsValid(double x);
// A float needs its own test: ON_UNSET_FLOAT widened to double is still about -1.23e+38, which
// differs from ON_UNSET_VALUE.
ON_DECL bool ON_IsValidFloat(float x);

// Error reporting. Messages are counted and written to the current error log
// (stderr unless redirected); nothing aborts.
ON_DECL void ON_Error(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The attribute gives the positions of the format and of its first argument, so the compiler
// checks the arguments against the format.
ON_DECL void ON_Warning(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The leading bCondition moves the format to position 4 and its arguments to 5, hence other
// numbers than for ON_Error.
ON_DECL void ON_Assert(int bCondition, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
ON_DECL int ON_GetErrorCount();
ON_DECL int ON_GetWarningCount();
// Redirects error and warning text (nullptr = silent).
ON_DECL void ON_SetErrorLogFile(std::FILE* fp);

// Holds the error, warning and assert messages of the threads that enter a Scope
// of it, uncounted and unshown, until Release() counts and shows them in their
// order; destroying it drops what it holds. Work done ahead on a helper thread
// thereby reports as if it had been done in turn, or not at all.
class ON_CLASS ON_HeldMessages {
 public:
  ON_HeldMessages() = default;
  // A copy could release the same messages a second time. Declaring the copy operations, even as
  // deleted, also leaves the class without move operations, so the object keeps one address while
  // a Scope refers to it.
  ON_HeldMessages(const ON_HeldMessages&) = delete;
  ON_HeldMessages& operator=(const ON_HeldMessages&) = delete;
  void Release();
  // Keeps one message, already formatted (the reporting functions call it).
  void Hold(bool is_warning, std::string text);

  // While it lives, the messages of the thread that made it go to `held`.
  class ON_CLASS Scope {
   public:
    // Takes a reference, so `held` has to outlive the Scope.
    explicit Scope(ON_HeldMessages& held);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ON_HeldMessages* m_outer;
  };

 private:
  // One list for both kinds keeps errors and warnings in the order they came; two separate lists
  // would lose how they were interleaved.
  std::vector<std::pair<bool, std::string>> m_messages;  // (is a warning, text)
};

// The text goes through "%s", so a percent sign in msg is printed and not read as a format. Being
// a macro, it records the file and line of the caller.
#define ON_ERROR(msg)   ON_Error(__FILE__, __LINE__, "%s", msg)
#define ON_WARNING(msg) ON_Warning(__FILE__, __LINE__, "%s", msg)
// Evaluates cond once and passes its source text: ON_ASSERT(n % 2 == 0) reports "n % 2 == 0 is
// false". Execution goes on afterwards, so the following code still has to cope with the failed
// condition.
#define ON_ASSERT(cond) ON_Assert((cond) ? 1 : 0, __FILE__, __LINE__, "%s", #cond " is false")
// Unlike ON_ASSERT it leaves the calling function on failure, and returncode is evaluated only
// then. The do-while makes the macro a single statement, so it can stand before an else.
#define ON_ASSERT_OR_RETURN(cond, returncode)                \
  do {                                                       \
    if (!(cond)) {                                           \
      ON_Error(__FILE__, __LINE__, "%s", #cond " is false"); \
      return (returncode);                                   \
    }                                                        \
  } while (false)

// zlib's CRC-32 and the CCITT CRC-16 that short 3DM chunks and old files use.
ON_DECL ON__UINT32 ON_CRC32(ON__UINT32 current_remainder, std::size_t sizeof_buffer, const void* buffer);
ON_DECL ON__UINT16 ON_CRC16(ON__UINT16 current_remainder, std::size_t sizeof_buffer, const void* buffer);

// The enumerations are unscoped, so their names all share the scope of this class: ON::line and
// ON::sphere need no enum name, but a new enumerator must not repeat a name from another
// enumeration here.
class ON_CLASS ON {
 public:
  // 200707180
  static int Version();
  static const char* SourceRevision();

  // The _count entry is one past the last style and not a style itself, which suits range checks
  // and array sizes.
  enum point_style {
    unknown_point_style = 0,
    not_rational = 1,
    homogeneous_rational = 2,
    euclidean_rational = 3,
    intrinsic_point_style = 4,
    point_style_count = 5
  };
  static point_style PointStyle(int);

  enum knot_style {
    unknown_knot_style = 0,
    uniform_knots = 1,
    quasi_uniform_knots = 2,
    piecewise_bezier_knots = 3,
    clamped_end_knots = 4,
    non_uniform_knots = 5,
    knot_style_count = 6
  };
  static knot_style KnotStyle(int);

  // The numbers do not rank smoothness: G1_continuous is 4 and C2_continuous is 3, though C2 is
  // the stronger condition. Compare by name, not with < or >.
  enum continuity {
    unknown_continuity = 0,
    C0_continuous = 1,
    C1_continuous = 2,
    C2_continuous = 3,
    G1_continuous = 4,
    G2_continuous = 5,
    C0_locus_continuous = 6,
    C1_locus_continuous = 7,
    C2_locus_continuous = 8,
    G1_locus_continuous = 9,
    G2_locus_continuous = 10,
    Cinfinity_continuous = 11,
    Gsmooth_continuous = 12
  };
  static continuity Continuity(int);

  enum curve_style {
    unknown_curve_style = 0,
    line = 1,
    circle = 2,
    ellipse = 3,
    parabola = 4,
    hyperbola = 5,
    planar_polyline = 6,
    polyline = 7,
    planar_freeform_curve = 8,
    freeform_curve = 9,
    curve_style_count = 10
  };
  static curve_style CurveStyle(int);

  enum surface_style {
    unknown_surface_style = 0,
    plane = 1,
    circular_cylinder = 2,
    elliptical_cylinder = 3,
    circular_cone = 4,
    elliptical_cone = 5,
    sphere = 6,
    torus = 7,
    surface_of_revolution = 8,
    ruled_surface = 9,
    freeform_surface = 10,
    surface_style_count = 11
  };
  static surface_style SurfaceStyle(int);

  enum sort_algorithm { heap_sort = 0, quick_sort = 1 };
  static sort_algorithm SortAlgorithm(int);

  enum endian { little_endian = 0, big_endian = 1 };
  static endian Endian(int);
  static endian Endian();

  // The values are built from bits: 1 for read, 2 for write and 4 for the 3dm variants. So
  // readwrite is 1 + 2 = 3, read3dm is 4 + 1 = 5 and write3dm is 4 + 2 = 6.
  enum archive_mode { unknown_archive_mode = 0, read = 1, write = 2, readwrite = 3, read3dm = 5, write3dm = 6 };
  static archive_mode ArchiveMode(int);

  enum view_projection { unknown_view = 0, parallel_view = 1, perspective_view = 2 };
  static view_projection ViewProjection(int);

  enum coordinate_system { world_cs = 0, camera_cs = 1, clip_cs = 2, screen_cs = 3 };
  static coordinate_system CoordinateSystem(int);

  // Numbered on from 0, so out_of_memory is 1 and unexpected_value_in_archive is 7; an entry
  // inserted in the middle would shift those after it.
  enum exception_type {
    unknown_exception = 0,
    out_of_memory,
    corrupt_object,
    unable_to_write_archive,
    unable_to_read_archive,
    unable_to_seek_archive,
    unexpected_end_of_archive,
    unexpected_value_in_archive
  };
  static exception_type ExceptionType(int);

  enum layer_mode { normal_layer = 0, hidden_layer = 1, locked_layer = 2, layer_mode_count = 3 };
  static layer_mode LayerMode(int);

  enum object_mode { normal_object = 0, hidden_object = 1, locked_object = 2, idef_object = 3, object_mode_count = 4 };
  static object_mode ObjectMode(int);

  enum object_color_source {
    color_from_layer = 0,
    color_from_object = 1,
    color_from_material = 2,
    color_from_parent = 3
  };
  static object_color_source ObjectColorSource(int);

  enum plot_color_source {
    plot_color_from_layer = 0,
    plot_color_from_object = 1,
    plot_color_from_display = 2,
    plot_color_from_parent = 3
  };
  static plot_color_source PlotColorSource(int);

  // The value 2 is left out so that "from parent" is 3, as in the color source enumerations. A
  // check for 0 to 3 would therefore let through a 2 that has no name. The linetype and material
  // sources have the same gap.
  enum plot_weight_source { plot_weight_from_layer = 0, plot_weight_from_object = 1, plot_weight_from_parent = 3 };
  static plot_weight_source PlotWeightSource(int);

  enum object_linetype_source { linetype_from_layer = 0, linetype_from_object = 1, linetype_from_parent = 3 };
  static object_linetype_source ObjectLinetypeSource(int);

  enum object_material_source { material_from_layer = 0, material_from_object = 1, material_from_parent = 3 };
  static object_material_source ObjectMaterialSource(int);

  // Nothing is named between 0 and 4, so light_style_count, 13, is the end of the range and not
  // the number of styles.
  enum light_style {
    unknown_light_style = 0,
    camera_directional_light = 4,
    camera_point_light = 5,
    camera_spot_light = 6,
    world_directional_light = 7,
    world_point_light = 8,
    world_spot_light = 9,
    ambient_light = 10,
    world_linear_light = 11,
    world_rectangular_light = 12,
    light_style_count = 13
  };
  static light_style LightStyle(int);

  enum curvature_style {
    unknown_curvature_style = 0,
    gaussian_curvature = 1,
    mean_curvature = 2,
    min_curvature = 3,
    max_curvature = 4,
    curvature_style_count = 5
  };
  static curvature_style CurvatureStyle(int);

  enum display_mode { default_display = 0, wireframe_display = 1, shaded_display = 2, renderpreview_display = 3 };
  static display_mode DisplayMode(int);

  enum view_type { model_view_type = 0, page_view_type = 1, nested_view_type = 2 };
  static view_type ViewType(int);

  enum texture_mode { no_texture = 0, modulate_texture = 1, decal_texture = 2 };
  static texture_mode TextureMode(int);

  // Each named type has a bit of its own, so a filter is an OR of types: curve_object |
  // surface_object is 4 + 8 = 12. any_object sets all 32 bits, including those without a name such
  // as 0x40000, so test with & and not with ==.
  enum object_type {
    unknown_object_type = 0,
    point_object = 1,
    pointset_object = 2,
    curve_object = 4,
    surface_object = 8,
    brep_object = 0x10,
    mesh_object = 0x20,
    layer_object = 0x40,
    material_object = 0x80,
    light_object = 0x100,
    annotation_object = 0x200,
    userdata_object = 0x400,
    instance_definition = 0x800,
    instance_reference = 0x1000,
    text_dot = 0x2000,
    grip_object = 0x4000,
    detail_object = 0x8000,
    hatch_object = 0x10000,
    morph_control_object = 0x20000,
    loop_object = 0x80000,
    polysrf_filter = 0x200000,
    edge_filter = 0x400000,
    polyedge_filter = 0x800000,
    meshvertex_object = 0x01000000,
    meshedge_object = 0x02000000,
    meshface_object = 0x04000000,
    cage_object = 0x08000000,
    phantom_object = 0x10000000,
    clipplane_object = 0x20000000,
    extrusion_object = 0x40000000,
    any_object = 0xFFFFFFFF
  };
  static object_type ObjectType(int);

  enum bitmap_type { unknown_bitmap_type = 0, windows_bitmap = 1, opengl_bitmap = 2, png_bitmap = 3 };
  static bitmap_type BitmapType(int);

  // Two flags: both_arrowhead is 0x08 | 0x10 = 0x18, so testing the start bit also finds objects
  // with both arrowheads.
  enum object_decoration {
    no_object_decoration = 0,
    start_arrowhead = 0x08,
    end_arrowhead = 0x10,
    both_arrowhead = 0x18
  };
  static object_decoration ObjectDecoration(int);

  // default_mesh and any_mesh name no single slot of a brep face: ON_BrepFace::Mesh answers them
  // with the first mesh it finds, and ON_BrepFace::SetMesh refuses them.
  enum mesh_type { default_mesh = 0, render_mesh = 1, analysis_mesh = 2, preview_mesh = 3, any_mesh = 4 };
  static mesh_type MeshType(int);

  // Numbered on from 0, so dtDimOrdinate is 8; appending new kinds at the end leaves the present
  // numbers alone.
  enum eAnnotationType {
    dtNothing,
    dtDimLinear,
    dtDimAligned,
    dtDimAngular,
    dtDimDiameter,
    dtDimRadius,
    dtLeader,
    dtTextBlock,
    dtDimOrdinate
  };
  static eAnnotationType AnnotationType(int);

  enum eTextDisplayMode { dtNormal = 0, dtHorizontal = 1, dtAboveLine = 2, dtInLine = 3 };
  static eTextDisplayMode TextDisplayMode(int);

  // The list runs by kind and size, but the numbers do not: angstroms is 12 and kilometers is 5.
  // Use UnitScale to compare units, not their values.
  enum unit_system {
    no_unit_system = 0,
    angstroms = 12,
    nanometers = 13,
    microns = 1,
    millimeters = 2,
    centimeters = 3,
    decimeters = 14,
    meters = 4,
    dekameters = 15,
    hectometers = 16,
    kilometers = 5,
    megameters = 17,
    gigameters = 18,
    microinches = 6,
    mils = 7,
    inches = 8,
    feet = 9,
    yards = 19,
    miles = 10,
    printer_point = 20,
    printer_pica = 21,
    nautical_mile = 22,
    astronomical = 23,
    lightyears = 24,
    parsecs = 25,
    custom_unit_system = 11
  };
  static unit_system UnitSystem(int);
  // Meters per unit (custom and none give 1).
  static double UnitScale(ON::unit_system us_from, ON::unit_system us_to);

  enum distance_display_mode { decimal = 0, fractional = 1, feet_inches = 2 };
  static distance_display_mode DistanceDisplayMode(int);

  enum osnap_mode { os_none = 0 };
  enum eCurveType { ctCurve, ctClosedCurve, ctPlanarCurve, ctNurbsCurve };

  // Process-wide start-up and clean-up; nothing to do in this implementation.
  static void Begin();
  static void End();
};

// Both arguments must have the same type, so ON_Max(1, 2.0) does not compile unless T is given.
template <class T>
inline T ON_Max(T a, T b) {
  // Equal or unordered arguments give a: ON_Max(NaN, 1.0) is NaN, while ON_Max(1.0, NaN) is 1.0.
  return (a < b) ? b : a;
}
template <class T>
inline T ON_Min(T a, T b) {
  // Here equal or unordered arguments give b, the opposite of ON_Max.
  return (a < b) ? a : b;
}
