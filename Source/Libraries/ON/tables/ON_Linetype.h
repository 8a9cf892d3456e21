// ON_Linetype: one entry of the linetype table, a repeating dash pattern.
#pragma once

#include "../object/ON_ObjectModel.h"

// One piece of a dash pattern, either drawn or blank, with its length. ON_Linetype keeps these in
// order, and the whole list forms one repeat of the pattern. The numeric values of the segment
// types are written to files, so they must not change.
struct ON_LinetypeSegment {
  enum eSegType { stLine = 0, stSpace = 1 };
  double m_length = 1.0;
  eSegType m_seg_type = stLine;

  // Lengths are compared exactly, with no tolerance.
  bool operator==(const ON_LinetypeSegment& other) const {
    return m_length == other.m_length && m_seg_type == other.m_seg_type;
  }
  bool operator!=(const ON_LinetypeSegment& other) const { return !(*this == other); }
};

class ON_CLASS ON_Linetype : public ON_Object {
  ON_OBJECT_DECLARE(ON_Linetype);

 public:
  ON_Linetype();
  ON_Linetype(const ON_Linetype&) = default;
  ON_Linetype& operator=(const ON_Linetype&) = default;
  ~ON_Linetype() override = default;

  void Default();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  bool SetLinetypeIndex(int linetype_index);
  int LinetypeIndex() const;
  bool SetLinetypeName(const wchar_t* name);
  const wchar_t* LinetypeName() const;
  double PatternLength() const;
  int SegmentCount() const;
  int AppendSegment(const ON_LinetypeSegment& segment);
  ON_LinetypeSegment Segment(int index) const;
  // Gives direct access to the stored array; changes made through it alter the linetype at once.
  ON_SimpleArray<ON_LinetypeSegment>& Segments();
  const ON_SimpleArray<ON_LinetypeSegment>& Segments() const;

  int m_linetype_index;
  // Nil until assigned or read; ModelObjectId returns it.
  ON_UUID m_linetype_id;
  ON_wString m_linetype_name;
  ON_SimpleArray<ON_LinetypeSegment> m_segments;
};
