// The two passes over the file before any entity is read: counting the D and P
// records, then keeping them in memory.
#include "IGESRecords.h"

#include <climits>
#include <cstring>

#include "VelIGES.h"

namespace veliges {

bool ReadRest(std::FILE* file, std::string& bytes) {
  // Room for the rest of a regular file at once; the reads below decide what is there.
  const long at = std::ftell(file);
  if (at >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > at) bytes.reserve(bytes.size() + static_cast<std::size_t>(end - at));
    std::fseek(file, at, SEEK_SET);
  }
  char chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  return !std::ferror(file);
}

}  // namespace veliges

using veliges::kRecordColumns;
using veliges::kRecordSlot;

int VelIGES::ScanFile(FILE* file) {
  m_nDirectoryLines = 0;
  m_nParameterLines = 0;
  std::string bytes;
  if (!file || !veliges::ReadRest(file, bytes)) {
    SetError("Error reading IGES file");
    SetReadFailure("the file cannot be read");
    return 0;
  }
  // Counted in 64 bits: a section of more records than an int holds is refused.
  long long directory = 0, parameter = 0, lines = 0, terminate = 0;
  veliges::ForEachRecord(bytes, [&](std::string_view record) {
    const char letter = veliges::SectionLetter(record);
    ++lines;
    if (letter == 'D') ++directory;
    if (letter == 'P') ++parameter;
    if (letter == 'T') terminate = lines;
    return letter != 'T';
  });
  const auto missing = [&](const char* section) {
    if (terminate)
      return veliges::Reason("line ", terminate, ": the T record ends the file before any ", section, " record");
    return lines ? veliges::Reason("no ", section, " record in the file's ", lines, " lines") : "the file is empty";
  };
  const long long most = INT_MAX / kRecordSlot;
  if (directory == 0 || parameter == 0 || directory > most || parameter > most) {
    SetError("Invalid IGES file");
    if (directory == 0 || parameter == 0)
      SetReadFailure(missing(directory == 0 ? "D" : "P"));
    else
      SetReadFailure(veliges::Reason(directory > most ? directory : parameter, directory > most ? " D" : " P",
                                     " records, more than the reader holds (", most, ")"));
    return 0;
  }
  m_nDirectoryLines = static_cast<int32_t>(directory);
  m_nParameterLines = static_cast<int32_t>(parameter);
  return 1;
}

int VelIGES::ReadRecords(FILE* file) {
  // The counts come from ScanFile over the same stream: the buffers are no
  // larger than the file.
  m_pDirectoryRecords = RecordBuffer(new char[static_cast<size_t>(m_nDirectoryLines) * kRecordSlot]);
  m_pParameterRecords = RecordBuffer(new char[static_cast<size_t>(m_nParameterLines) * kRecordSlot]);
  m_directoryLineNumbers.assign(static_cast<size_t>(m_nDirectoryLines), 0);
  m_parameterLineNumbers.assign(static_cast<size_t>(m_nParameterLines), 0);
  std::rewind(file);
  std::string bytes;
  veliges::ReadRest(file, bytes);
  int32_t directory = 0, parameter = 0, line = 0;
  veliges::ForEachRecord(bytes, [&](std::string_view record) {
    const char letter = veliges::SectionLetter(record);
    char* slot = nullptr;
    ++line;
    // A file changed between the passes cannot overrun the buffers.
    if (letter == 'D' && directory < m_nDirectoryLines) {
      m_directoryLineNumbers[directory] = line;
      slot = m_pDirectoryRecords.get() + static_cast<size_t>(directory++) * kRecordSlot;
    }
    if (letter == 'P' && parameter < m_nParameterLines) {
      m_parameterLineNumbers[parameter] = line;
      slot = m_pParameterRecords.get() + static_cast<size_t>(parameter++) * kRecordSlot;
    }
    if (slot) {
      // Shorter records read as if padded with blanks to column 80.
      std::memset(slot, ' ', kRecordColumns);
      std::memcpy(slot, record.data(), record.size());
      slot[kRecordColumns] = '\0';
    }
    return letter != 'T';
  });
  // Slots the second pass did not reach stay blank.
  for (int32_t k = directory; k < m_nDirectoryLines; ++k) {
    char* slot = m_pDirectoryRecords.get() + static_cast<size_t>(k) * kRecordSlot;
    std::memset(slot, ' ', kRecordColumns);
    slot[kRecordColumns] = '\0';
  }
  for (int32_t k = parameter; k < m_nParameterLines; ++k) {
    char* slot = m_pParameterRecords.get() + static_cast<size_t>(k) * kRecordSlot;
    std::memset(slot, ' ', kRecordColumns);
    slot[kRecordColumns] = '\0';
  }
  MarkParameterStarts();
  m_nReadBudget = veliges::ReadBudget(m_nDirectoryLines);
  return 1;
}
