/*
 * Turns lists of entities into the text of small IGES files, runs the reader over them and returns
 * plain values that tests can compare. Build lays out 80-column records, which then go one of two
 * ways: Probe loads them into the reader's record buffers and decodes single entries, while
 * Convert runs the whole conversion through files and reads the model back for Objects to flatten.
 * Load must succeed before a Probe's records or fields are asked for.
 */
#include "IgesFixture.h"

#include "TestFiles.h"
#include "Vel3DM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace igestest {

namespace {

std::string Right(long long value, int width = 8) {
  std::string text = std::to_string(value);
  // The comparison keeps the unsigned difference from wrapping. A value longer than `width` is not
  // cut and would shift the columns after it.
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, ' ') + text;
}

std::string Record(std::string body, char section, int sequence) {
  // resize pads or cuts, so the section letter always lands in column 73 and the sequence number
  // starts in 74.
  body.resize(72, ' ');
  return body + section + Right(sequence, 7);
}

}  // namespace

std::vector<std::string> ParameterRecords(const std::string& text, int firstSequence) {
  std::vector<std::string> records;
  // The second condition gives empty text one blank record, so element 0 always exists.
  for (std::size_t at = 0; at < text.size() || records.empty(); at += 64) {
    std::string body = text.substr(at, 64);
    body.resize(64, ' ');
    records.push_back(Record(body + Right(1), 'P', firstSequence + static_cast<int>(records.size())));
  }
  return records;
}

std::string Build(const std::vector<Entity>& entities, const std::string& eol) {
  std::vector<std::string> d, p;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const Entity& e = entities[i];
    // Taken before this entity's records are added, so it names the first of them: if entity 0
    // fills two P records, entity 1 gets pointer 3 and directory entry 2 * 1 + 1 = 3.
    const int pointer = static_cast<int>(p.size()) + 1;
    const int de = static_cast<int>(2 * i + 1);
    for (std::size_t at = 0; at < e.parameters.size() || at == 0; at += 64) {
      std::string body = e.parameters.substr(at, 64);
      body.resize(64, ' ');
      p.push_back(Record(body + Right(de), 'P', static_cast<int>(p.size()) + 1));
    }
    std::string status = e.status;
    status.resize(8, ' ');
    // Nine fields of 8 columns fill the 72 exactly, with the status last. A nonzero
    // parameterPointer is written as given, even outside the P section.
    d.push_back(Record(Right(e.type) + Right(e.parameterPointer ? e.parameterPointer : pointer) + Right(0) + Right(0) +
                           Right(e.level) + Right(0) + Right(e.matrix) + Right(0) + status,
                       'D', de));
    d.push_back(Record(Right(e.type) + Right(0) + Right(e.color) + Right(1) + Right(e.form), 'D', de + 1));
  }
  std::vector<std::string> all;
  all.push_back(Record("fixture", 'S', 1));
  all.push_back(Record("1H,,1H;;", 'G', 1));
  all.insert(all.end(), d.begin(), d.end());
  all.insert(all.end(), p.begin(), p.end());
  all.push_back(Record("S      1G      1D" + Right(static_cast<long long>(d.size()), 7) + "P" +
                           Right(static_cast<long long>(p.size()), 7),
                       'T', 1));
  std::string out;
  for (const std::string& r : all) out += r + eol;
  return out;
}

int Probe::Load(const std::string& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  if (!ScanFile(file.get())) return 0;
  return ReadRecords(file.get());
}

bool Probe::ReadEntryAlone(int entry, const std::string& out, ONX_Model& model) {
  if (Vel3DM::WriteStart() != 1) {
    ADD_FAILURE() << "a write session is open";
    return false;
  }
  m_bReadDependents = 1;
  // Only an expectation, so that a failed read still goes on to WriteEnd and the session started
  // above is ended.
  EXPECT_EQ(ReadDirectoryRecord(entry, 0, 0, 0, 0, 1), 1) << VelIGES::GetError();
  if (Vel3DM::WriteEnd(out.c_str(), 4, nullptr) != 1) {
    ADD_FAILURE() << "cannot write " << out;
    return false;
  }
  model.Destroy();
  const bool read = model.Read(out.c_str(), nullptr);
  EXPECT_TRUE(read) << out;
  return read;
}

// Records lie 81 bytes apart, 80 columns and a terminating zero: record 3 starts at byte 162.
std::string Probe::DirectoryRecord(int k) const { return std::string(m_pDirectoryRecords.get() + (k - 1) * 81); }
std::string Probe::ParameterRecord(int k) const { return std::string(m_pParameterRecords.get() + (k - 1) * 81); }

DirectoryFields Probe::Fields(int entry) {
  // The parsed values land in the reader's members, which the next parse overwrites; the copy
  // below must keep the field order of DirectoryFields.
  ParseDirectoryEntry(entry);
  return {m_nEntityType,  m_nParameterPointer, m_nLevel,       m_nMatrixPointer,
          m_nColorNumber, m_nFormNumber,       m_nSubordinate, m_nEntityUse};
}

std::vector<DirectoryFields> Probe::Directory() {
  std::vector<DirectoryFields> all;
  // Each entry takes two lines, so 4 lines give entries 1 and 3; an unpaired last line is passed
  // over.
  for (int entry = 1; entry + 1 <= m_nDirectoryLines; entry += 2) all.push_back(Fields(entry));
  return all;
}

std::vector<std::string> Probe::Fields(long pointer, bool& ok) {
  CStringArray fields;
  ok = ReadParameters(pointer, fields) == 1;
  std::vector<std::string> out;
  for (const CString& f : fields) out.push_back(f.str());
  return out;
}

int Convert(const std::string& iges, ONX_Model& model) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "in.igs", iges);
  const std::string out = (dir / "out.3dm").string();
  VelIGES reader;
  const int result = reader.IGESTo3DM((dir / "in.igs").c_str(), out.c_str(), 4);
  model.Destroy();
  // Without an output file the model stays empty, as Destroy left it.
  if (std::filesystem::exists(out)) {
    EXPECT_TRUE(model.Read(out.c_str(), nullptr));
  }
  return result;
}

std::vector<WrittenObject> Objects(const ONX_Model& model) {
  std::vector<WrittenObject> all;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& entry = model.m_object_table[i];
    WrittenObject o;
    if (const ON_Point* point = ON_Point::Cast(entry.m_object)) {
      o.kind = "point";
      o.points = {point->point};
    } else if (const ON_LineCurve* line = ON_LineCurve::Cast(entry.m_object)) {
      o.kind = "line";
      o.points = {line->m_line.from, line->m_line.to};
    } else {
      o.kind = entry.m_object ? entry.m_object->ClassId()->ClassName() : "null";
    }
    const int layer = entry.m_attributes.m_layer_index;
    if (layer >= 0 && layer < model.m_layer_table.Count())
      o.layer = CString(static_cast<const wchar_t*>(model.m_layer_table[layer].LayerName())).str();
    o.colorSource = static_cast<int>(entry.m_attributes.ColorSource());
    // Masks off the top byte, so that colours compare by their three components alone.
    o.color = static_cast<unsigned int>(entry.m_attributes.m_color) & 0xFFFFFFu;
    all.push_back(o);
  }
  return all;
}

}  // namespace igestest
