// Directory entries: decoding the fields of an entry, the status filter, the
// walk over the whole directory and the reads of referenced entries; where
// failures lie, for their reasons.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "IGESRecords.h"
#include "VelIGES.h"

namespace {

// How deep references may nest (an instance of a subfigure holding a composite
// curve holding ...); real files stay far below.
constexpr std::size_t kMaxReferenceDepth = 64;
// Entity reads allowed per conversion: this many per directory entry, and
// never fewer than the floor.
constexpr long long kReadsPerEntry = 256;
constexpr long long kReadFloor = 1 << 20;

// One status pair: blanks stand for zeros, as in a right-justified number.
// A pair outside 0..`highest` gives 0, whatever the entry before had.
int32_t StatusPair(const char* pair, int highest) {
  int value = 0;
  for (int k = 0; k < 2; ++k) {
    const char c = pair[k] == ' ' ? '0' : pair[k];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= highest ? value : 0;
}

// Pops the entry pushed on the stack of entries being read.
class ReadingEntry {
 public:
  ReadingEntry(std::vector<int>& stack, int entry) : stack_(stack) { stack_.push_back(entry); }
  ~ReadingEntry() { stack_.pop_back(); }
  ReadingEntry(const ReadingEntry&) = delete;
  ReadingEntry& operator=(const ReadingEntry&) = delete;

 private:
  std::vector<int>& stack_;
};

}  // namespace

long long veliges::ReadBudget(int32_t directoryLines) {
  return std::max(kReadFloor, kReadsPerEntry * (directoryLines / 2));
}

void VelIGES::FileHasErrors() { SetError("IGES file has errors"); }

void VelIGES::SetReadFailure(const std::string& reason) {
  if (m_strReadFailure.IsEmpty()) m_strReadFailure = CString(reason);
}

void VelIGES::ParametersHaveErrors(long pointer, const std::string& why) {
  FileHasErrors();
  if (m_strReadFailure.IsEmpty()) SetReadFailure(ParameterPlace(pointer) + ": " + why);
}

void VelIGES::EntryHasErrors(long long entry, const std::string& why) {
  FileHasErrors();
  if (m_strReadFailure.IsEmpty()) SetReadFailure(EntryPlace(entry) + ": " + why);
}

std::string VelIGES::EntryPlace(long long entry) const {
  if (!IsDirectoryPointer(entry)) return veliges::Reason("D entry ", entry);
  const int32_t line = m_directoryLineNumbers.empty() ? 0 : m_directoryLineNumbers[entry - 1];
  return veliges::Reason("entity ", DirectoryField(entry, 1, 8), " at D entry ", entry,
                         line > 0 ? veliges::Reason(" (line ", line, ")") : std::string());
}

std::string VelIGES::ParameterPlace(long pointer) const {
  // The entry whose data it is: one being read, innermost first, else the
  // first entry of the directory whose data starts there.
  long long owner = 0;
  for (auto at = m_readStack.rbegin(); at != m_readStack.rend() && !owner; ++at)
    if (DirectoryField(*at, 9, 16) == pointer) owner = *at;
  for (long long entry = 1; entry + 1 <= m_nDirectoryLines && !owner; entry += 2)
    if (DirectoryField(entry, 9, 16) == pointer) owner = entry;
  const bool present = pointer >= 1 && pointer <= m_nParameterLines && !m_parameterLineNumbers.empty();
  const std::string line = present && m_parameterLineNumbers[pointer - 1] > 0
                               ? veliges::Reason(" (line ", m_parameterLineNumbers[pointer - 1], ")")
                               : std::string();
  if (!owner) return veliges::Reason("parameter data at P record ", pointer, line);
  return veliges::Reason("parameter data of entity ", DirectoryField(owner, 1, 8), " at D entry ", owner, line);
}

bool VelIGES::IsDirectoryPointer(long long entry) const {
  return entry >= 1 && entry % 2 == 1 && entry + 1 <= m_nDirectoryLines;
}

long VelIGES::DirectoryField(long long record, int first, int last) const {
  if (record < 1 || record > m_nDirectoryLines) return 0;
  const char* text = m_pDirectoryRecords.get() + (record - 1) * veliges::kRecordSlot;
  int at = first - 1;
  while (at < last && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < last && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long value = 0;  // at most eight columns: no overflow
  for (; at < last && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + (text[at] - '0');
  return negative ? -value : value;
}

int VelIGES::ParseDirectoryEntry(int entry) {
  if (!IsDirectoryPointer(entry)) return 0;
  m_nEntityType = DirectoryField(entry, 1, 8);
  m_nParameterPointer = DirectoryField(entry, 9, 16);
  m_nLevel = DirectoryField(entry, 33, 40);
  m_nMatrixPointer = DirectoryField(entry, 49, 56);
  const char* first = m_pDirectoryRecords.get() + static_cast<size_t>(entry - 1) * veliges::kRecordSlot;
  std::copy(first + 64, first + 72, m_szStatus);
  m_szStatus[8] = '\0';
  m_nColorNumber = DirectoryField(entry + 1LL, 17, 24);
  m_nFormNumber = DirectoryField(entry + 1LL, 33, 40);
  // Each entry's status stands on its own.
  m_nSubordinate = StatusPair(m_szStatus + 2, 3);
  m_nEntityUse = StatusPair(m_szStatus + 4, 5);
  return 1;
}

int VelIGES::ReadDirectoryRecords() {
  for (long long entry = 1; entry <= m_nDirectoryLines - 1LL; entry += 2) {
    m_bReadDependents = 0;
    if (!ReadDirectoryRecord(static_cast<int>(entry), 0, 0.0, 0.0, 0.0, 1.0)) return 0;
  }
  return 1;
}

int VelIGES::ReadDirectoryRecord(int entry, long matrix, double dx, double dy, double dz, double scale) {
  // A pointer that names no directory entry names nothing to read.
  if (!ParseDirectoryEntry(entry)) return 1;
  if (matrix != 0) m_nMatrixPointer = static_cast<int32_t>(std::clamp<long>(matrix, INT_MIN, INT_MAX));
  if (m_nEntityUse == 5) return 1;                              // 2D parametric
  if (m_nSubordinate == 1 && m_bReadDependents == 0) return 1;  // read through its parent
  SetProperties();
  const EntityReader reader = FindReader(m_nEntityType);
  if (!reader) return 1;

  // References must end: no entity inside itself, no nesting without bound,
  // no fan-out without bound.
  if (m_readStack.size() >= kMaxReferenceDepth) {
    EntryHasErrors(entry, veliges::Reason("references nest deeper than ", kMaxReferenceDepth, " entries"));
    return 0;
  }
  if (std::find(m_readStack.begin(), m_readStack.end(), entry) != m_readStack.end()) {
    EntryHasErrors(entry, "it is reached again through the entities it refers to");
    return 0;
  }
  if (--m_nReadBudget < 0) {
    EntryHasErrors(entry, veliges::Reason("references fan out past the ", veliges::ReadBudget(m_nDirectoryLines),
                                          " entity reads allowed for this file"));
    return 0;
  }
  ReadingEntry reading(m_readStack, entry);
  // The entity's matrix must be there to be applied.
  if (m_nMatrixPointer > 0 && !SetTransformationMatrix(m_nMatrixPointer)) return 0;
  return (this->*reader)(m_nParameterPointer, m_nMatrixPointer, dx, dy, dz, scale);
}

int VelIGES::ReadReferenced(double pointer, long matrix, double dx, double dy, double dz, double scale) {
  const int entry = ValueToInt(pointer);
  if (entry <= 0) return 1;  // names no entity
  m_bReadDependents = 1;
  return ReadDirectoryRecord(entry, matrix, dx, dy, dz, scale);
}

int VelIGES::ReadPointerList(long pointer, int fixed, int countAt, long matrix, double dx, double dy, double dz,
                             double scale) {
  std::vector<double> head;
  if (!ReadValueList(pointer, fixed, head)) return 0;
  const long long n = ValueToInt(head[countAt - 1]);
  if (n <= 0) return 1;
  std::vector<double> v;
  if (!ReadValueList(pointer, fixed + n, v)) return 0;
  for (long long i = fixed; i < fixed + n; ++i)
    if (!ReadReferenced(v[i], matrix, dx, dy, dz, scale)) return 0;
  return 1;
}

int VelIGES::SurveyFile(CString file, VelIGESSurvey& survey) {
  survey = VelIGESSurvey();
  SetError("");
  m_strReadFailure = "";
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file, "rb"), &std::fclose);
  if (!f) {
    SetError("Error reading IGES file");
    SetReadFailure("the file cannot be opened");
    return 0;
  }
  VelIGES reader;
  if (!reader.ScanFile(f.get())) return 0;
  reader.ReadRecords(f.get());
  for (long long entry = 1; entry + 1 <= reader.m_nDirectoryLines; entry += 2) {
    reader.ParseDirectoryEntry(static_cast<int>(entry));
    const int type = reader.m_nEntityType;
    ++survey.entries[type];
    if (reader.m_nEntityUse == 5 || !FindReader(type))
      ++survey.skipped[type];
    else if (reader.m_nSubordinate != 1)
      ++survey.converted[type];
  }
  return 1;
}
