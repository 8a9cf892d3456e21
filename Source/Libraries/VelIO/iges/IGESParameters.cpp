// Parameter data: splitting an entry into its fields and reading numbers from
// them, and the text helpers of the reader.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IGESRecords.h"
#include "VelGeo80.h"
#include "VelIGES.h"

namespace {

// Columns 1 to 64 of a P record hold parameters; the DE back pointer and the
// sequence number follow.
constexpr int kParameterColumns = 64;
// Digits of a Hollerith count that are taken into account; a longer count
// only runs to the end of the entry.
constexpr int kMaxCountDigits = 15;

// The number of a field as IGES writes it: blanks may stand anywhere in it, a
// D may stand for the E of the exponent. An empty field is the default 0.
double FieldValue(const CString& field) {
  std::string text;
  text.reserve(field.GetLength());
  for (char c : field.str())
    if (c != ' ' && c != '\t') text += c;
  return VelGeoUtils::StringToDouble(text.c_str());
}

// Whether `text` (a field read so far) is a Hollerith count: blanks, then digits only.
bool IsHollerithCount(const std::string& text, long long& count) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return false;
  count = 0;
  int digits = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    if (++digits <= kMaxCountDigits) count = count * 10 + (text[at] - '0');
  }
  return true;
}

}  // namespace

void VelIGES::MarkParameterStarts() {
  m_parameterCache.clear();
  m_parameterStarts.assign(static_cast<size_t>(m_nParameterLines), false);
  for (long long entry = 1; entry + 1 <= m_nDirectoryLines; entry += 2) {
    const long pointer = DirectoryField(entry, 9, 16);
    if (pointer >= 1 && pointer <= m_nParameterLines) m_parameterStarts[pointer - 1] = true;
  }
}

VelIGES::ParameterFields VelIGES::ParameterEntry(long pointer) {
  if (pointer < 1 || pointer > m_nParameterLines) {
    ParametersHaveErrors(
        pointer, veliges::Reason("its pointer ", pointer, " lies outside the ", m_nParameterLines, " P records"));
    return nullptr;
  }
  const auto cached = m_parameterCache.find(pointer);
  if (cached != m_parameterCache.end()) return cached->second;

  // Fields end at "," and the entry at ";", except inside a Hollerith string
  // (nH and n characters), which is kept whole with its count and H. An empty
  // field keeps its place (the default value). Text after the ";" is a comment.
  // An entry without its ";" ends before the next entity's parameter data.
  auto fields = std::make_shared<std::vector<CString>>();
  std::string current;
  std::size_t kept = 0;      // characters of `current` that trimming must leave
  long long stringLeft = 0;  // characters still to come in a Hollerith string
  bool ended = false;
  auto endField = [&]() {
    std::size_t end = current.size();
    while (end > kept && current[end - 1] == ' ') --end;
    fields->push_back(CString(std::string_view(current.data(), end)));
    current.clear();
    kept = 0;
  };
  for (long long record = pointer; record <= m_nParameterLines && !ended; ++record) {
    if (record > pointer && m_parameterStarts[record - 1]) break;
    const char* text = m_pParameterRecords.get() + (record - 1) * veliges::kRecordSlot;
    for (int column = 0; column < kParameterColumns && !ended; ++column) {
      const char c = text[column];
      long long count = 0;
      if (stringLeft > 0) {
        current += c;
        kept = current.size();
        --stringLeft;
      } else if (c == ',' || c == ';') {
        endField();
        ended = c == ';';
      } else if (c == 'H' && kept == 0 && IsHollerithCount(current, count)) {
        current += c;
        kept = current.size();
        stringLeft = count;
      } else {
        current += c;
      }
    }
  }
  if (!ended && current.find_first_not_of(' ') != std::string::npos) endField();

  ParameterFields result = std::move(fields);
  m_parameterCache.emplace(pointer, result);
  return result;
}

int VelIGES::ReadParameters(long pointer, CStringArray& fields) {
  const ParameterFields entry = ParameterEntry(pointer);
  if (!entry) return 0;
  fields.RemoveAll();
  for (const CString& field : *entry) fields.Add(field);
  return 1;
}

long long VelIGES::ParameterCount(long pointer) {
  const ParameterFields entry = ParameterEntry(pointer);
  if (!entry) return -1;
  return entry->empty() ? 0 : static_cast<long long>(entry->size()) - 1;
}

int VelIGES::ReadParameterValues(long pointer, double* values, int count) {
  const ParameterFields entry = ParameterEntry(pointer);
  if (!entry) return 0;
  if (count < 0 || entry->size() < static_cast<std::size_t>(count) + 1) {
    // Whether this is an error (with its text) is the caller's to say; the reason is told here.
    if (GetReadFailure().IsEmpty())
      SetReadFailure(veliges::Reason(ParameterPlace(pointer), ": ", count, " parameters needed, ",
                                     entry->empty() ? 0 : entry->size() - 1, " present"));
    return 0;
  }
  for (int k = 1; k <= count; ++k) {
    const double value = FieldValue((*entry)[k]);
    // Infinite or NaN coordinates would poison every object placed with them.
    if (!std::isfinite(value)) {
      ParametersHaveErrors(
          pointer, veliges::Reason("parameter ", k, " (", (*entry)[k].str().substr(0, 24), ") is not a finite number"));
      return 0;
    }
    values[k - 1] = value;
  }
  return 1;
}

int VelIGES::ReadValueList(long pointer, long long count, std::vector<double>& values) {
  // The count comes from the file: the fields must be there before room is made for them.
  const long long present = ParameterCount(pointer);
  if (present < 0 || count < 0 || count > present || count > INT32_MAX) {
    ParametersHaveErrors(pointer, veliges::Reason("its counts call for ", count, " parameters, ", present, " present"));
    return 0;
  }
  values.assign(static_cast<std::size_t>(count), 0.0);
  if (!ReadParameterValues(pointer, values.data(), static_cast<int>(count))) {
    FileHasErrors();
    return 0;
  }
  return 1;
}

int VelIGES::ValueToInt(double value) {
  if (!(value > INT_MIN - 1.0 && value < INT_MAX + 1.0)) return 0;  // NaN too
  return static_cast<int>(value);
}

void VelIGES::ProcessTextString(CString& text, unsigned int count) {
  if (count < static_cast<unsigned int>(text.GetLength())) text = text.Right(static_cast<int>(count));
  text.Replace('$', '\xB0');  // the degree sign of the Windows-1252 code page
  text.Replace('~', '\xB0');
}

void VelIGES::ExtractString(char* source, char* target, int first, int last) {
  if (!target) return;
  int out = 0;
  if (source && first <= last) {
    // Never past the end of the source text.
    const long long length = static_cast<long long>(std::strlen(source));
    const long long end = std::min<long long>(last, length - 1);
    for (long long at = std::max(first, 0); at <= end; ++at) target[out++] = source[at];
  }
  target[out] = '\0';
}

void VelIGES::ShowParameters(const CStringArray& fields) {
  CString text("Parameters :\n");
  for (const CString& field : fields) {
    text += field;
    text += '\n';
  }
  AfxMessageBox(text, MB_OK);
}
