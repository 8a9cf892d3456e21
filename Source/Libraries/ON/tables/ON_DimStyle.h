// ON_DimStyle: one entry of the dimension style table.
#pragma once

#include "../object/ON_ObjectModel.h"

// Carries the settings of one dimension style as plain public fields, with accessors for a handful
// of them and Read and Write overrides for archives. The fields can also be changed directly, so
// no setter can be relied on to see each change. Copying is memberwise, so a copy keeps the index
// and id of its source.
class ON_CLASS ON_DimStyle : public ON_Object {
  ON_OBJECT_DECLARE(ON_DimStyle);

 public:
  // m_arrowtype and m_leaderarrowtype are plain ints, so the compiler does not hold them to the
  // values 0 to 7 listed here.
  enum eArrowType {
    solidtriangle = 0,
    dot = 1,
    tick = 2,
    shorttriangle = 3,
    arrow = 4,
    rectangle = 5,
    longtriangle = 6,
    longertriangle = 7
  };

  ON_DimStyle();
  ON_DimStyle(const ON_DimStyle&) = default;
  ON_DimStyle& operator=(const ON_DimStyle&) = default;
  ~ON_DimStyle() override = default;

  void SetDefaults();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  void SetName(const wchar_t* name);
  void SetName(const char* name);
  const wchar_t* Name() const;
  void SetIndex(int index);
  int Index() const;
  double TextHeight() const;
  void SetTextHeight(double height);
  double ArrowSize() const;
  void SetArrowSize(double size);
  int FontIndex() const;
  void SetFontIndex(int font_index);

  ON_wString m_dimstyle_name;
  int m_dimstyle_index;
  ON_UUID m_dimstyle_id;
  double m_extextension;
  double m_extoffset;
  double m_arrowsize;
  double m_leaderarrowsize;
  double m_centermark;
  double m_textgap;
  double m_textheight;
  int m_textalign;
  int m_arrowtype;
  int m_leaderarrowtype;
  int m_angularunits;
  int m_lengthformat;
  int m_angleformat;
  int m_angleresolution;
  int m_lengthresolution;
  int m_fontindex;
  double m_lengthfactor;
  // The length factor, the formats, the resolutions, the prefix and the suffix each have their own
  // m_alternate_ field, so changing one set leaves the other as it was.
  bool m_bAlternate;
  double m_alternate_lengthfactor;
  int m_alternate_lengthformat;
  int m_alternate_lengthresolution;
  int m_alternate_angleformat;
  int m_alternate_angleresolution;
  ON_wString m_prefix;
  ON_wString m_suffix;
  ON_wString m_alternate_prefix;
  ON_wString m_alternate_suffix;
  double m_dimextension;
  bool m_bSuppressExtension1;
  bool m_bSuppressExtension2;
};
