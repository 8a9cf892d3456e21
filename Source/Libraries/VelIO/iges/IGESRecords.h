// Cutting an IGES file into its 80-column records.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

namespace veliges {

constexpr int kRecordColumns = 80;
constexpr int kRecordSlot = kRecordColumns + 1;  // the columns and a zero byte

// Appends the rest of `file` to `bytes`; false on a read error.
bool ReadRest(std::FILE* file, std::string& bytes);

// The pieces of a failure's reason written one after the other.
template <class... Pieces>
std::string Reason(const Pieces&... pieces) {
  std::ostringstream text;
  (text << ... << pieces);
  return text.str();
}

// Entity reads allowed in one conversion of a directory of that many records.
long long ReadBudget(int directoryLines);

// The section letter of a record (column 73), or 0 when the record is too short.
inline char SectionLetter(std::string_view record) { return record.size() > 72 ? record[72] : 0; }

// Calls visit(record) for every record of `bytes`, in order, each at most 80
// columns long, until visit returns false. Lines may end with LF, CR LF or CR
// alone; a line longer than 80 columns is cut after column 80, unless it is a
// run of records written without line breaks (a section letter in column 73 of
// its first two 80-column pieces), which is cut into 80-column records.
template <class Visit>
void ForEachRecord(std::string_view bytes, Visit visit) {
  auto isLetter = [](char c) { return c == 'S' || c == 'G' || c == 'D' || c == 'P' || c == 'T'; };
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    std::string_view line = bytes.substr(at, end - at);
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n' && (at == end || bytes[at - 1] == '\r')) ++at;

    const bool unbroken =
        line.size() > 2 * kRecordColumns - 8 && isLetter(line[72]) && isLetter(line[kRecordColumns + 72]);
    if (!unbroken) {
      if (!visit(line.substr(0, kRecordColumns))) return;
      continue;
    }
    for (std::size_t k = 0; k < line.size(); k += kRecordColumns)
      if (!visit(line.substr(k, kRecordColumns))) return;
  }
}

}  // namespace veliges
