// IGES reader: turns the directory entries and parameter data of an IGES file
// into openNURBS objects written through the 3DM write session.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClassLib.h"
#include "VelErrorText.h"
#include "opennurbs.h"

// What the directory of an IGES file holds, by entity type: every entry, the
// entries converted on their own (independent ones of a type the reader
// reads), and those never converted (of a type the reader passes over, or 2D
// parametric). The rest are read through the entities that use them.
struct VelIGESSurvey {
  std::map<int, long long> entries;
  std::map<int, long long> converted;
  std::map<int, long long> skipped;
};

// The one converter that holds state per conversion: the records of the file
// and the fields of the directory entry being read. Its error text is shared
// like the other converters'. One conversion at a time (the write session is
// the library's only one).
class VelIGES {
 public:
  VelIGES();
  ~VelIGES() {}
  // Copies every member as it stands; the two objects then share the record buffers.
  VelIGES(const VelIGES&) = default;
  VelIGES& operator=(const VelIGES&) = default;

  static CString GetError();
  static void SetError(const CString& text);
  // Why the last conversion or survey failed, and where: the directory entry
  // (numbered as the file numbers its first D record), its entity type and the
  // fault, or the line of a damaged record. The first failure is kept; empty
  // when nothing failed.
  static CString GetReadFailure();

  // Converts the IGES file `inputFile` into the 3DM file `outputFile` of the
  // given 3DM version. 1 when every directory entry was read, else 0 with the
  // error text and the reason set; the output then holds what was converted
  // before the failure.
  int IGESTo3DM(CString inputFile, CString outputFile, int version);

  // Counts the directory entries of the IGES file `file` into `survey`
  // (emptied first) without converting them. 1 on success, else 0 with the
  // error text and the reason set.
  static int SurveyFile(CString file, VelIGESSurvey& survey);

 protected:
  // Record passes: count the D and P records, then keep them in memory.
  int ScanFile(FILE* file);
  int ReadRecords(FILE* file);

  // Directory entries and parameter data.
  int ReadDirectoryRecords();
  int ReadDirectoryRecord(int entry, long matrix, double dx, double dy, double dz, double scale);
  // Reads the entity `pointer` names (nothing for 0 or below) with the placement given.
  int ReadReferenced(double pointer, long matrix, double dx, double dy, double dz, double scale);
  // Reads the `fixed` first parameters, takes parameter `countAt` as a count N
  // and reads the entities of parameters fixed + 1 to fixed + N.
  int ReadPointerList(long pointer, int fixed, int countAt, long matrix, double dx, double dy, double dz, double scale);
  int ReadParameters(long pointer, CStringArray& fields);
  int ReadParameterValues(long pointer, double* values, int count);
  // Fields 1 to `count` of a parameter entry as numbers, `count` checked
  // against the fields present before any room is made; 0 with the error text set.
  int ReadValueList(long pointer, long long count, std::vector<double>& values);
  // Number of parameters (fields after the type) of the entry at `pointer`, or
  // -1 when it cannot be read: readers whose counts come from the file check
  // them against this before allocating.
  long long ParameterCount(long pointer);
  void ProcessTextString(CString& text, unsigned int count);
  void ExtractString(char* source, char* target, int first, int last);
  void ShowParameters(const CStringArray& fields);

  // Placement, properties and output.
  int SetTransformationMatrix(long entry);
  void TransformPoint(ON_3dPoint& point, int matrix, double dx, double dy, double dz, double scale);
  void TransformEntity(ON_Geometry* geometry, int matrix, double dx, double dy, double dz, double scale);
  int SetProperties();
  void AddEntity(ON_Geometry* geometry);
  void AddPoint(const ON_3dPoint& point);
  void AddLine(const ON_3dPoint& start, const ON_3dPoint& end);
  void AddPolyline(ON_3dPointArray& points);
  // The ends of the last curve: recorded placed by every curve reader, unset
  // (ON_UNSET_POINT) where a reader has none, so that nothing joins to them.
  void ForgetLastEnds();
  void RecordEnds(const ON_Curve& curve);
  // Places a curve, records its ends and writes it.
  void AddCurve(ON_Curve& curve, long matrix, double dx, double dy, double dz, double scale);

  // Entity readers, all of one shape: parameter data pointer, matrix pointer,
  // offset and scale.
  using EntityReader = int (VelIGES::*)(long pointer, long matrix, double dx, double dy, double dz, double scale);
  // The reader of an entity type, or null for a type that is passed over.
  static EntityReader FindReader(int entityType);
  int ReadPoint(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadLine(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadArc(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadConicArc(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadCopiusData(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadParametricSplineCurve(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadRationalBSplineCurve(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadCompositeCurve(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadOffsetCurve(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadPlane(long pointer, long matrix, double dx, double dy, double dz, double scale);

  // Surfaces.
  int ReadRuledSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadSurfaceOfRevolution(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadTabulatedCylinder(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadRationalBSplineSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadOffsetSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadBoundary(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadCurveOnParametricSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadBoundedSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadTrimmedParametricSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadSectionedArea(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadParametricSplineSurface(long pointer, long matrix, double dx, double dy, double dz, double scale);

  // Annotation.
  int ReadGeneralNote(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadLeader(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadAngularDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadCurveDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadDiameterDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadFlagNote(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadGeneralLabel(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadLinearDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadOrdinateDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadPointDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadRadiusDimension(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadGeneralSymbol(long pointer, long matrix, double dx, double dy, double dz, double scale);
  // Reads the first `count` parameters and the entities of the (1-based) parameters `parts`, in order.
  int ReadParts(long pointer, int count, std::initializer_list<int> parts, long matrix, double dx, double dy, double dz,
                double scale);
  // 8-bit IGES text (Windows-1252) as the wide string openNURBS keeps.
  static ON_wString WideText(const CString& text);

  // Subfigures and their instances.
  int ReadSubfigure(int entry, long matrix, double dx, double dy, double dz, double scale);
  int ReadSingularSubfigureInstance(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadRectangularArraySubfigureInstance(long pointer, long matrix, double dx, double dy, double dz, double scale);
  int ReadCircularArraySubfigureInstance(long pointer, long matrix, double dx, double dy, double dz, double scale);
  // One copy of an array taken from the read budget; 0 with the error text when it is spent.
  int TakeCopy();
  // Reads a definition's copy at offset (x, y, z) and scale s inside the placement
  // handed down, around which the instance's own matrix applies.
  int ReadCopy(int definition, long matrix, double dx, double dy, double dz, double scale, double x, double y, double z,
               double s);

  // Parses directory entry `entry` (its first D record number) into the members
  // of the current entry and decodes its status. 0 when `entry` names no entry.
  int ParseDirectoryEntry(int entry);
  // Whether `entry` is the odd record number of a complete directory entry.
  bool IsDirectoryPointer(long long entry) const;
  // Columns `first` to `last` (from 1) of D record `record` (from 1) read as atol
  // reads them; 0 for a record that does not exist.
  long DirectoryField(long long record, int first, int last) const;
  // A value that stands for an integer (pointer, count, flag), truncated toward
  // zero; values beyond the int range or not finite give 0.
  static int ValueToInt(double value);
  // Sets the error text every damaged entry gets.
  static void FileHasErrors();
  // The error text of a damaged entry, and the reason when none is kept yet:
  // the fault `why` of the parameter data at `pointer`, or of directory entry
  // `entry` itself.
  void ParametersHaveErrors(long pointer, const std::string& why);
  void EntryHasErrors(long long entry, const std::string& why);
  // Keeps `reason` unless a failure of this conversion was told already.
  static void SetReadFailure(const std::string& reason);
  // The entry being read (the innermost one), or 0.
  int CurrentEntry() const { return m_readStack.empty() ? 0 : m_readStack.back(); }

  // Records of one section: 81-byte slots, slot k holding record k+1.
  using RecordBuffer = std::shared_ptr<char[]>;

  RecordBuffer m_pDirectoryRecords;
  RecordBuffer m_pParameterRecords;
  int32_t m_nDirectoryLines = 0;
  int32_t m_nParameterLines = 0;
  // The line of the file of each D and P record (counted in 80-column records
  // where the file has no line breaks).
  std::vector<int32_t> m_directoryLineNumbers;
  std::vector<int32_t> m_parameterLineNumbers;
  int32_t m_nEntityType = 0;
  int32_t m_nParameterPointer = 0;
  int32_t m_nLevel = 0;
  int32_t m_nMatrixPointer = 0;
  char m_szStatus[9] = {};
  int32_t m_nColorNumber = 0;
  int32_t m_nFormNumber = 0;
  int32_t m_nSubordinate = 0;
  int32_t m_nEntityUse = 0;
  ON_Xform m_xform;
  int32_t m_bReadDependents = 0;
  ON_3dPoint m_ptLastStart = ON_3dPoint(0, 0, 0);
  ON_3dPoint m_ptLastEnd = ON_3dPoint(0, 0, 0);
  uint32_t m_color = 0;
  char m_szLayerName[12] = {};
  int32_t m_nMeshDensityU = 20;
  int32_t m_nMeshDensityV = 20;

  // Directory entries being read, innermost last: the guard against reference
  // cycles and unbounded nesting.
  std::vector<int> m_readStack;
  // Entity reads left in this conversion: references that fan out (an entity
  // pointing twice to one that points twice to ...) cannot run away.
  long long m_nReadBudget = 0;
  // The placement of the subfigure instances being read whose own matrices
  // apply around their copies: applied last, after matrix, scale and offset.
  ON_Xform m_instancePlacement = ON_Xform(1.0);

 private:
  // Split parameter entries by their first P record, so that an entry read
  // again (every referencing entity reads it) costs only what its reader asks.
  using ParameterFields = std::shared_ptr<const std::vector<CString>>;
  ParameterFields ParameterEntry(long pointer);
  // Marks, per P record, whether some directory entry's parameter data starts
  // there: an entry without its closing ";" ends before the next such record.
  void MarkParameterStarts();
  // Puts the per-conversion state back to where a new object starts.
  void ResetConversionState();
  // Where a failure lies, for its reason: "entity 110 at D entry 3 (line 5)",
  // and "parameter data of entity 110 at D entry 3 (line 8)" for the entry
  // whose parameter data starts at `pointer`.
  std::string EntryPlace(long long entry) const;
  std::string ParameterPlace(long pointer) const;

  static CString m_strError;
  static CString m_strReadFailure;
  friend struct VelStaticObjects;

  std::unordered_map<long, ParameterFields> m_parameterCache;
  std::vector<bool> m_parameterStarts;
  // B-spline surfaces meshed in this conversion, by parameter pointer and
  // placement: a surface many entities point to is meshed and written once.
  std::set<std::vector<double>> m_meshedSurfaces;
};
