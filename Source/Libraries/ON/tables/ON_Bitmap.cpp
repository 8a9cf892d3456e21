/*
 * Keeps pictures in two forms and moves them to and from a 3DM archive: a Windows bitmap split
 * into header, palette and pixel rows, and an embedded file held as plain bytes. The base class
 * answers size and pixel queries with zero or null, and the derived classes override those they
 * can supply. A Windows bitmap read checks the header, sizes its buffers from it and fills the
 * members after the last byte has arrived, so a failed read leaves no pixels. The embedded read
 * fills its members as it goes, so a failure can leave part of the data in them.
 */
#include "ON_Bitmap.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

#include <cstdlib>

ON_OBJECT_IMPLEMENT(ON_Bitmap, ON_Object, "390465E9-3721-11d4-800B-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_WindowsBitmap, ON_Bitmap, "390465EB-3721-11d4-800B-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_EmbeddedBitmap, ON_Bitmap, "772E6FC1-B17B-4fc4-8F54-5FDA511D76D2");
ON_OBJECT_IMPLEMENT(ON_WindowsBitmapEx, ON_WindowsBitmap, "203AFC17-BCC9-44fb-A07B-7F5C31BD5ED9");

namespace {

// Largest image a bitmap record may claim. Compressed buffers are inflated
// into memory of the claimed size, so a bound keeps a damaged header from
// asking for gigabytes.
constexpr std::size_t kMaxImageBytes = std::size_t(1) << 27;

// Gives the number of palette entries a header implies. An explicit count wins, so 16 used colours
// at 8 bits give 16. A count of zero means the full palette of that depth, 256 at 8 bits, and none
// at 24 or 32 bits. More than 256 gives -1, which the readers treat as a damaged header.
int PaletteCount(unsigned int clr_used, int bit_count) {
  if (0 != clr_used) return (clr_used <= 256U) ? static_cast<int>(clr_used) : -1;
  switch (bit_count) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- ON_Bitmap

ON_Bitmap::ON_Bitmap() : m_bitmap_id(ON_nil_uuid), m_bitmap_index(-1) {}

void ON_Bitmap::Dump(ON_TextLog& dump) const {
  // Array() may give null for an unset string, and passing null to %ls is undefined, hence the
  // fallbacks to an empty string in the call below.
  const wchar_t* name = m_bitmap_name.Array();
  const wchar_t* file = m_bitmap_filename.Array();
  dump.Print("bitmap \"%ls\" file \"%ls\" %d x %d\n", name ? name : L"", file ? file : L"", Width(), Height());
}

ON_UUID ON_Bitmap::ModelObjectId() const { return m_bitmap_id; }
int ON_Bitmap::Width() const { return 0; }
int ON_Bitmap::Height() const { return 0; }
int ON_Bitmap::BitsPerPixel() const { return 0; }
std::size_t ON_Bitmap::SizeofScan() const { return 0; }
std::size_t ON_Bitmap::SizeofImage() const { return 0; }
unsigned char* ON_Bitmap::Bits(int) { return nullptr; }
const unsigned char* ON_Bitmap::Bits(int) const { return nullptr; }

// --------------------------------------------------------- ON_WindowsBitmap

void ON_WindowsBitmap::Destroy() {
  // A fresh header restores the defaults, such as 40 for biSize and 1 for biPlanes. The id, names
  // and index of the base class are left alone.
  m_header = ON_WindowsBITMAPINFOHEADER();
  m_palette.clear();
  m_image.clear();
}

bool ON_WindowsBitmap::Create(int width, int height, int bits_per_pixel) {
  Destroy();
  // Height may be negative, which in a Windows bitmap means the rows run from top to bottom. Only
  // zero is refused.
  if (width <= 0 || height == 0) return false;
  if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 && bits_per_pixel != 24 && bits_per_pixel != 32)
    return false;
  m_header.biWidth = width;
  m_header.biHeight = height;
  m_header.biBitCount = static_cast<unsigned short>(bits_per_pixel);
  // SizeofScan works from m_header, so width and bit count must be stored before this line. The
  // sign of the height is dropped because it gives the row order, not the size.
  const std::size_t image = SizeofScan() * static_cast<std::size_t>(std::abs(height));
  if (image > kMaxImageBytes) return false;
  m_header.biSizeImage = static_cast<unsigned int>(image);
  const int colors = PaletteCount(0, bits_per_pixel);
  m_palette.resize(static_cast<std::size_t>(colors));
  for (int i = 0; i < colors; i++) {
    // Spreads the entries evenly from black to white. With 16 colours the step is 17, so entry 1
    // is 17 and entry 15 is 255. The divisor cannot be zero, since the loop runs for palettes of
    // 2, 16 or 256 entries.
    const unsigned char grey = static_cast<unsigned char>((255 * i) / (colors - 1));
    m_palette[i].rgbBlue = m_palette[i].rgbGreen = m_palette[i].rgbRed = grey;
  }
  // Zero is black at each depth: palette entry 0 is black, and so is a 24 or 32 bit pixel of
  // zeros.
  m_image.assign(image, 0);
  return true;
}

// A negative height counts as filled, in line with Create.
bool ON_WindowsBitmap::IsEmpty() const { return m_image.empty() || Width() <= 0 || Height() == 0; }

bool ON_WindowsBitmap::IsValid(ON_TextLog* text_log) const {
  if (IsEmpty()) {
    if (text_log) text_log->Print("Bitmap is empty.\n");
    return false;
  }
  return true;
}

int ON_WindowsBitmap::Width() const { return m_header.biWidth; }
// The sign is passed on, so callers that count rows must take the absolute value.
int ON_WindowsBitmap::Height() const { return m_header.biHeight; }
int ON_WindowsBitmap::BitsPerPixel() const { return m_header.biBitCount; }
int ON_WindowsBitmap::PaletteColorCount() const { return static_cast<int>(m_palette.size()); }
int ON_WindowsBitmap::SizeofPalette() const { return static_cast<int>(m_palette.size() * 4); }

std::size_t ON_WindowsBitmap::SizeofScan() const {
  const std::size_t bits = static_cast<std::size_t>(m_header.biBitCount) *
                           static_cast<std::size_t>(m_header.biWidth > 0 ? m_header.biWidth : 0);
  // Rows are padded to a multiple of four bytes, as Windows bitmaps require. A row of 10 pixels at
  // 24 bits has 240 bits, which round up to 8 words or 32 bytes.
  return ((bits + 31) / 32) * 4;
}

std::size_t ON_WindowsBitmap::SizeofImage() const { return m_image.size(); }

unsigned char* ON_WindowsBitmap::Bits(int scan_line_index) {
  const std::size_t scan = SizeofScan();
  const std::size_t offset = scan * static_cast<std::size_t>(scan_line_index);
  // The limit is the real size of m_image, not Height(). With 32-byte rows and 128 bytes, row 3
  // ends exactly at 128 and is allowed, while row 4 gives null. Rows are counted in stored order,
  // whatever the sign of the height.
  if (scan_line_index < 0 || scan == 0 || offset + scan > m_image.size()) return nullptr;
  return m_image.data() + offset;
}

const unsigned char* ON_WindowsBitmap::Bits(int scan_line_index) const {
  // Casting const away is allowed here because the other overload changes no member. The result
  // becomes const again on return.
  return const_cast<ON_WindowsBitmap*>(this)->Bits(scan_line_index);
}

bool ON_WindowsBitmap::WriteHeader(ON_BinaryArchive& file) const {
  const int header_size = 40;
  // The image size and colour count come from the vectors, not from m_header, so the record
  // describes the bytes that follow even if the header fields are stale. The field order must
  // match ReadHeader.
  return file.WriteInt(header_size) && file.WriteInt(m_header.biWidth) && file.WriteInt(m_header.biHeight) &&
         file.WriteShort(static_cast<short>(m_header.biPlanes)) &&
         file.WriteShort(static_cast<short>(m_header.biBitCount)) &&
         file.WriteInt(static_cast<int>(m_header.biCompression)) && file.WriteInt(static_cast<int>(m_image.size())) &&
         file.WriteInt(m_header.biXPelsPerMeter) && file.WriteInt(m_header.biYPelsPerMeter) &&
         file.WriteInt(static_cast<int>(m_palette.size())) && file.WriteInt(static_cast<int>(m_header.biClrImportant));
}

bool ON_WindowsBitmap::ReadHeader(ON_BinaryArchive& file, ON_WindowsBITMAPINFOHEADER& h) const {
  int i = 0;
  short s = 0;
  // The stored header size is read to move past it and then dropped. The struct always gets 40.
  if (!file.ReadInt(&i)) return false;
  h.biSize = 40;
  if (!file.ReadInt(&h.biWidth) || !file.ReadInt(&h.biHeight)) return false;
  if (!file.ReadShort(&s)) return false;
  // The archive reads signed shorts. The cast keeps the 16 bits unchanged and reverses the one in
  // WriteHeader.
  h.biPlanes = static_cast<unsigned short>(s);
  if (!file.ReadShort(&s)) return false;
  h.biBitCount = static_cast<unsigned short>(s);
  if (!file.ReadInt(&i)) return false;
  h.biCompression = static_cast<unsigned int>(i);
  if (!file.ReadInt(&i)) return false;
  h.biSizeImage = static_cast<unsigned int>(i);
  if (!file.ReadInt(&h.biXPelsPerMeter) || !file.ReadInt(&h.biYPelsPerMeter)) return false;
  if (!file.ReadInt(&i)) return false;
  h.biClrUsed = static_cast<unsigned int>(i);
  if (!file.ReadInt(&i)) return false;
  h.biClrImportant = static_cast<unsigned int>(i);
  return true;
}

bool ON_WindowsBitmap::WriteCompressed(ON_BinaryArchive& file) const {
  if (!WriteHeader(file)) return false;
  // palette and pixels go into one compressed buffer
  std::vector<unsigned char> buffer;
  // Four bytes per palette entry, then the pixels. ReadCompressed splits the buffer at the same
  // point.
  buffer.reserve(m_palette.size() * 4 + m_image.size());
  for (const ON_WindowsRGBQUAD& q : m_palette) {
    buffer.push_back(q.rgbBlue);
    buffer.push_back(q.rgbGreen);
    buffer.push_back(q.rgbRed);
    buffer.push_back(q.rgbReserved);
  }
  buffer.insert(buffer.end(), m_image.begin(), m_image.end());
  return file.WriteCompressedBuffer(buffer.size(), buffer.empty() ? nullptr : buffer.data());
}

bool ON_WindowsBitmap::ReadCompressed(ON_BinaryArchive& file) {
  Destroy();
  ON_WindowsBITMAPINFOHEADER h;
  if (!ReadHeader(file, h)) return false;
  const int colors = PaletteCount(h.biClrUsed, h.biBitCount);
  // Both sizes are checked before anything is allocated from them.
  if (colors < 0 || h.biSizeImage > kMaxImageBytes) return false;
  const std::size_t palette_bytes = static_cast<std::size_t>(colors) * 4;
  const std::size_t image_bytes = h.biSizeImage;

  std::size_t sizeof_buffer = 0;
  if (!file.ReadCompressedBufferSize(&sizeof_buffer)) return false;
  // Two layouts are accepted: palette and pixels in one buffer, or the palette alone with the
  // pixels in a second one. With 256 colours and 10000 image bytes, the first buffer must hold
  // 11024 or 1024 bytes.
  if (sizeof_buffer != palette_bytes && sizeof_buffer != palette_bytes + image_bytes) return false;
  std::vector<unsigned char> buffer(sizeof_buffer);
  int bFailedCRC = 0;
  if (!file.ReadCompressedBuffer(sizeof_buffer, buffer.empty() ? nullptr : buffer.data(), &bFailedCRC)) return false;
  // Without the test for image bytes, a bitmap with no pixels would also match the palette size
  // and wait for a second buffer that is not there.
  if (image_bytes > 0 && sizeof_buffer == palette_bytes) {
    // pixels in a second buffer
    std::size_t sizeof_image_buffer = 0;
    if (!file.ReadCompressedBufferSize(&sizeof_image_buffer) || sizeof_image_buffer != image_bytes) return false;
    // Growing the vector keeps the palette at the front, so both layouts look the same to the code
    // below.
    buffer.resize(palette_bytes + image_bytes);
    if (!file.ReadCompressedBuffer(image_bytes, buffer.data() + palette_bytes, &bFailedCRC)) return false;
  }
  // Nothing can be refused from here on. Earlier returns leave the bitmap as Destroy left it.
  m_header = h;
  m_palette.resize(static_cast<std::size_t>(colors));
  for (int i = 0; i < colors; i++) {
    m_palette[i].rgbBlue = buffer[4 * i];
    m_palette[i].rgbGreen = buffer[4 * i + 1];
    m_palette[i].rgbRed = buffer[4 * i + 2];
    m_palette[i].rgbReserved = buffer[4 * i + 3];
  }
  m_image.assign(buffer.begin() + static_cast<std::ptrdiff_t>(palette_bytes), buffer.end());
  return true;
}

bool ON_WindowsBitmap::WriteUncompressed(ON_BinaryArchive& file) const {
  // The same header as the compressed form, followed by bare palette entries and pixels with no
  // buffer sizes between them. The reader relies on the header for both lengths.
  bool rc = WriteHeader(file);
  for (std::size_t i = 0; i < m_palette.size() && rc; i++)
    rc = file.WriteChar(m_palette[i].rgbBlue) && file.WriteChar(m_palette[i].rgbGreen) &&
         file.WriteChar(m_palette[i].rgbRed) && file.WriteChar(m_palette[i].rgbReserved);
  if (rc && !m_image.empty()) rc = file.WriteByte(m_image.size(), m_image.data());
  return rc;
}

bool ON_WindowsBitmap::ReadUncompressed(ON_BinaryArchive& file) {
  Destroy();
  ON_WindowsBITMAPINFOHEADER h;
  if (!ReadHeader(file, h)) return false;
  const int colors = PaletteCount(h.biClrUsed, h.biBitCount);
  // This path tests the claimed image size against the archive through CountFits, not against
  // kMaxImageBytes.
  if (colors < 0 || !file.CountFits(h.biSizeImage, 1)) return false;
  std::vector<ON_WindowsRGBQUAD> palette(static_cast<std::size_t>(colors));
  for (ON_WindowsRGBQUAD& q : palette) {
    if (!file.ReadChar(&q.rgbBlue) || !file.ReadChar(&q.rgbGreen) || !file.ReadChar(&q.rgbRed) ||
        !file.ReadChar(&q.rgbReserved))
      return false;
  }
  // read in slices so a damaged size cannot allocate more than the file holds
  std::vector<unsigned char> image;
  std::size_t left = h.biSizeImage;
  while (left > 0) {
    // An image of 150000 bytes arrives as 65536, 65536 and 18928.
    const std::size_t n = (left < 65536) ? left : 65536;
    const std::size_t at = image.size();
    image.resize(at + n);
    if (!file.ReadByte(n, image.data() + at)) return false;
    left -= n;
  }
  // The locals are moved in once everything has been read, so a short file leaves the bitmap
  // empty.
  m_header = h;
  m_palette = std::move(palette);
  m_image = std::move(image);
  return true;
}

// Table bitmaps: version 1 archives hold them uncompressed.
bool ON_WindowsBitmap::Write(ON_BinaryArchive& file) const { return WriteCompressed(file); }

bool ON_WindowsBitmap::Read(ON_BinaryArchive& file) {
  // Version 1 data has no compressed buffers, so the choice has to be made before the first byte
  // is read.
  return (1 == file.Archive3dmVersion()) ? ReadUncompressed(file) : ReadCompressed(file);
}

bool ON_WindowsBitmapEx::Write(ON_BinaryArchive& file) const {
  // The file name sits between the chunk version and the bitmap, and Read takes them in that
  // order.
  return file.Write3dmChunkVersion(1, 0) && file.WriteString(m_bitmap_filename) && WriteCompressed(file);
}

bool ON_WindowsBitmapEx::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0;
  int minor = 0;
  // Any minor version of major 1 is accepted, while another major may have a different layout.
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  ON_wString filename;
  if (!file.ReadString(filename)) return false;
  if (!ReadCompressed(file)) return false;
  // The name is stored last, so a failed read keeps the previous file name although the pixels are
  // gone.
  m_bitmap_filename = filename;
  return true;
}

// -------------------------------------------------------- ON_EmbeddedBitmap

void ON_EmbeddedBitmap::Destroy() {
  m_buffer.clear();
  m_buffer_crc32 = 0;
}

void ON_EmbeddedBitmap::Create(std::size_t sizeof_buffer) {
  Destroy();
  // The bytes start at zero and are meant to be filled through Bits. A size of zero leaves the
  // bitmap invalid.
  m_buffer.assign(sizeof_buffer, 0);
}

bool ON_EmbeddedBitmap::IsValid(ON_TextLog* text_log) const {
  if (m_buffer.empty()) {
    if (text_log) text_log->Print("Embedded bitmap has no data.\n");
    return false;
  }
  return true;
}

std::size_t ON_EmbeddedBitmap::SizeofImage() const { return m_buffer.size(); }
// The data has no rows, so the index is ignored and the start of the buffer is returned.
unsigned char* ON_EmbeddedBitmap::Bits(int) { return m_buffer.empty() ? nullptr : m_buffer.data(); }
const unsigned char* ON_EmbeddedBitmap::Bits(int) const { return m_buffer.empty() ? nullptr : m_buffer.data(); }

bool ON_EmbeddedBitmap::Write(ON_BinaryArchive& file) const {
  // The checksum is worked out from the present bytes, because they can be changed through Bits
  // without updating m_buffer_crc32.
  const unsigned int crc = m_buffer.empty() ? 0U : ON_CRC32(0, m_buffer.size(), m_buffer.data());
  // Minor version 0 means that no id or name follows the data; Read expects them from minor 1. The
  // 1 written after the checksum is the mode for a compressed buffer.
  return file.Write3dmChunkVersion(1, 0) && file.WriteString(m_bitmap_filename) &&
         file.WriteInt(static_cast<int>(crc)) && file.WriteInt(1) &&
         file.WriteCompressedBuffer(m_buffer.size(), m_buffer.empty() ? nullptr : m_buffer.data());
}

bool ON_EmbeddedBitmap::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  int crc = 0;
  int mode = -1;
  if (!file.ReadString(m_bitmap_filename) || !file.ReadInt(&crc) || !file.ReadInt(&mode)) return false;
  // Holds the checksum as the file gave it.
  m_buffer_crc32 = static_cast<unsigned int>(crc);
  if (1 == mode) {
    std::size_t size = 0;
    // The size is bounded before the buffer is allocated.
    if (!file.ReadCompressedBufferSize(&size) || size > kMaxImageBytes) return false;
    m_buffer.resize(size);
    int bFailedCRC = 0;
    if (!file.ReadCompressedBuffer(size, m_buffer.empty() ? nullptr : m_buffer.data(), &bFailedCRC)) return false;
  } else if (0 == mode) {
    std::size_t size = 0;
    // Mode 0 holds a size and then the raw bytes, read in slices as in ReadUncompressed.
    if (!file.ReadSize(&size) || !file.CountFits(static_cast<double>(size), 1)) return false;
    std::size_t left = size;
    while (left > 0) {
      const std::size_t n = (left < 65536) ? left : 65536;
      const std::size_t at = m_buffer.size();
      m_buffer.resize(at + n);
      if (!file.ReadByte(n, m_buffer.data() + at)) return false;
      left -= n;
    }
  } else {
    // An unknown mode gives no way to tell how long the data is, so reading cannot go on.
    return false;
  }
  // These fields come after the data, so the buffer must be read in full first, whatever its mode.
  if (minor >= 1) {
    if (!file.ReadUuid(m_bitmap_id) || !file.ReadString(m_bitmap_name)) return false;
  }
  return true;
}
