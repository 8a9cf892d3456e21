// Bitmaps of the bitmap table and the preview image of the file properties.
#pragma once

#include "../object/ON_ObjectModel.h"

#include <vector>

// Windows BITMAPINFOHEADER, laid out the same on every platform.
struct ON_WindowsBITMAPINFOHEADER {
  unsigned int biSize = 40;
  int biWidth = 0;
  // May be negative for rows stored from top to bottom. Sizes are computed from the absolute
  // value.
  int biHeight = 0;
  unsigned short biPlanes = 1;
  unsigned short biBitCount = 0;
  unsigned int biCompression = 0;
  // Bytes of all rows, padding included. The readers take the pixel length from this field.
  unsigned int biSizeImage = 0;
  int biXPelsPerMeter = 0;
  int biYPelsPerMeter = 0;
  // Zero stands for the full palette of the bit depth, not for an empty one.
  unsigned int biClrUsed = 0;
  unsigned int biClrImportant = 0;
};

// One palette entry. The archive stores these four bytes in the order declared, blue first, so the
// order must not change.
struct ON_WindowsRGBQUAD {
  unsigned char rgbBlue = 0;
  unsigned char rgbGreen = 0;
  unsigned char rgbRed = 0;
  unsigned char rgbReserved = 0;
};

// Base of every bitmap class: identity and file name.
class ON_CLASS ON_Bitmap : public ON_Object {
  ON_OBJECT_DECLARE(ON_Bitmap);

 public:
  ON_Bitmap();
  ON_Bitmap(const ON_Bitmap&) = default;
  ON_Bitmap& operator=(const ON_Bitmap&) = default;
  ~ON_Bitmap() override = default;

  void Dump(ON_TextLog& dump) const override;
  ON_UUID ModelObjectId() const override;

  // The defaults from here to Bits are zero or null, so code holding an ON_Bitmap must expect them
  // from a class that does not override them, such as the pixel width of an embedded file.
  virtual int Width() const;
  virtual int Height() const;
  virtual int BitsPerPixel() const;
  virtual std::size_t SizeofScan() const;
  virtual std::size_t SizeofImage() const;
  // The pointer leads into memory owned by the bitmap and stops being valid when the buffer is
  // resized, destroyed or read again.
  virtual unsigned char* Bits(int scan_line_index);
  virtual const unsigned char* Bits(int scan_line_index) const;

  ON_UUID m_bitmap_id;
  // Stays -1 until an index is assigned.
  int m_bitmap_index;
  ON_wString m_bitmap_name;
  ON_wString m_bitmap_filename;
};

// A device independent Windows bitmap: header, palette and pixel rows.
class ON_CLASS ON_WindowsBitmap : public ON_Bitmap {
  ON_OBJECT_DECLARE(ON_WindowsBitmap);

 public:
  ON_WindowsBitmap() = default;
  ON_WindowsBitmap(const ON_WindowsBitmap&) = default;
  ON_WindowsBitmap& operator=(const ON_WindowsBitmap&) = default;
  ~ON_WindowsBitmap() override = default;

  // Drops header, palette and pixels but keeps the identity and file name.
  void Destroy();
  // A blank bitmap; bits_per_pixel is 1, 4, 8, 24 or 32.
  bool Create(int width, int height, int bits_per_pixel);

  bool IsEmpty() const;
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // These four fix the layout themselves, whatever the archive version. Each reader must be paired
  // with the writer of the same form.
  bool WriteCompressed(ON_BinaryArchive& archive) const;
  bool ReadCompressed(ON_BinaryArchive& archive);
  bool WriteUncompressed(ON_BinaryArchive& archive) const;
  bool ReadUncompressed(ON_BinaryArchive& archive);

  int Width() const override;
  int Height() const override;
  int BitsPerPixel() const override;
  int PaletteColorCount() const;
  int SizeofPalette() const;
  std::size_t SizeofScan() const override;
  std::size_t SizeofImage() const override;
  unsigned char* Bits(int scan_line_index) override;
  const unsigned char* Bits(int scan_line_index) const override;

  // Header, palette and pixels describe one image and must be changed together. Row access depends
  // on the width and bit count here matching the rows in m_image.
  ON_WindowsBITMAPINFOHEADER m_header;
  std::vector<ON_WindowsRGBQUAD> m_palette;
  // Rows follow one another, each SizeofScan() bytes long.
  std::vector<unsigned char> m_image;

 private:
  // Fills the caller's header and leaves m_header untouched, so a reader can check the values
  // before accepting them.
  bool ReadHeader(ON_BinaryArchive& archive, ON_WindowsBITMAPINFOHEADER& header) const;
  bool WriteHeader(ON_BinaryArchive& archive) const;
};

// A Windows bitmap that also remembers the file it came from.
class ON_CLASS ON_WindowsBitmapEx : public ON_WindowsBitmap {
  ON_OBJECT_DECLARE(ON_WindowsBitmapEx);

 public:
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
};

// A file of any format (for example a texture image) kept byte for byte.
class ON_CLASS ON_EmbeddedBitmap : public ON_Bitmap {
  ON_OBJECT_DECLARE(ON_EmbeddedBitmap);

 public:
  ON_EmbeddedBitmap() = default;
  ON_EmbeddedBitmap(const ON_EmbeddedBitmap&) = default;
  ON_EmbeddedBitmap& operator=(const ON_EmbeddedBitmap&) = default;
  ~ON_EmbeddedBitmap() override = default;

  void Destroy();
  // Replaces the old content with the given number of zero bytes.
  void Create(std::size_t sizeof_buffer);
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  std::size_t SizeofImage() const override;
  unsigned char* Bits(int scan_line_index) override;
  const unsigned char* Bits(int scan_line_index) const override;

  std::vector<unsigned char> m_buffer;
  // The checksum last read from an archive, or zero after Destroy or Create.
  unsigned int m_buffer_crc32 = 0;
};
