// ON_Font: one entry of the font table (the text style of annotation).
#pragma once

#include "../object/ON_ObjectModel.h"

class ON_CLASS ON_Font : public ON_Object {
  ON_OBJECT_DECLARE(ON_Font);

 public:
  enum { face_name_size = 32, normal_weight = 400, heavy_weight = 700 };

  ON_Font();
  ON_Font(const ON_Font&) = default;
  ON_Font& operator=(const ON_Font&) = default;
  ~ON_Font() override = default;

  void Defaults();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  // Sets the face name and uses it as the font name as well.
  bool CreateFontFromFaceName(const wchar_t* font_name, bool bBold, bool bItalic);
  void SetFontName(const wchar_t* name);
  void SetFontName(const char* name);
  const wchar_t* FontName() const;
  bool SetFontFaceName(const wchar_t* face_name);
  bool SetFontFaceName(const char* face_name);
  ON_wString FontFaceName() const;
  int FontIndex() const;
  void SetFontIndex(int font_index);
  int FontWeight() const;
  void SetFontWeight(int weight);
  bool IsItalic() const;
  void SetIsItalic(bool bItalic);
  bool IsBold() const;
  void SetBold(bool bBold);
  bool IsUnderlined() const;
  void SetUnderlined(bool bUnderlined);
  double LinefeedRatio() const;

  int m_font_index;
  ON_UUID m_font_id;
  ON_wString m_font_name;
  // Windows LOGFONT face name, zero padded; the file keeps 64 characters.
  wchar_t m_facename[64];
  int m_font_weight;
  bool m_font_italic;
  bool m_font_underlined;
  double m_linefeed_ratio;

 private:
  bool ReadComponentLayout(ON_BinaryArchive& file);
};
