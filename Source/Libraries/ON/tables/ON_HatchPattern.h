// ON_HatchPattern: one entry of the hatch pattern table.
#pragma once

#include "../object/ON_ObjectModel.h"

// One family of parallel dashed lines of a hatch pattern.
class ON_CLASS ON_HatchLine {
 public:
  ON_HatchLine();

  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  bool operator==(const ON_HatchLine& other) const;
  // Defined through operator==, so the two cannot disagree when fields are added there.
  bool operator!=(const ON_HatchLine& other) const { return !(*this == other); }

  double m_angle;  // radians
  ON_2dPoint m_base;
  ON_2dVector m_offset;
  ON_SimpleArray<double> m_dashes;
};

// A pattern holds its lines by value and gives them meaning through its type: with ftLines there
// must be at least one line, and only then does Write store them. Setting the type and adding
// lines are separate steps, in either order.
class ON_CLASS ON_HatchPattern : public ON_Object {
  ON_OBJECT_DECLARE(ON_HatchPattern);

 public:
  // These numbers are written to archives, so existing values must not change. ftLast is no fill
  // type but the upper bound of the range check in Read, and a new type goes before it.
  enum eFillType { ftSolid = 0, ftLines = 1, ftGradient = 2, ftLast = 3 };

  ON_HatchPattern();
  ON_HatchPattern(const ON_HatchPattern&) = default;
  ON_HatchPattern& operator=(const ON_HatchPattern&) = default;
  ~ON_HatchPattern() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  eFillType FillType() const;
  void SetFillType(eFillType type);
  void SetName(const wchar_t* name);
  const wchar_t* Name() const;
  void SetDescription(const wchar_t* description);
  const wchar_t* Description() const;
  int AddHatchLine(const ON_HatchLine& line);
  int HatchLineCount() const;

  eFillType m_type;
  ON_wString m_hatchpattern_name;
  ON_wString m_description;
  ON_ClassArray<ON_HatchLine> m_lines;
  // Stays -1 unless it is assigned or an archive supplies an index.
  int m_hatchpattern_index;
  ON_UUID m_hatchpattern_id;
};
