// The tables, properties, settings, attributes and annotation records of
// every corpus file, read with these classes alone.
#include "TablesTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Walks the chunks of every corpus file and checks that each known record can be read. ScanFile
// checks the text header, gives the archive its version and starts a Scanner; Run then loops over
// the top-level chunks and hands tables to ReadTable or ReadObjectTable, which both read single
// objects through ReadClassRecord. Results and the first error message gather in one FileSummary.
// Each chunk that is begun must be ended before the next one at its level is begun.
// ScanFileForReference passes the collected layers, block definitions and properties on to the
// comparison in CorpusReference_test.cpp.
struct FileSummary {
  std::vector<ON_Layer> layer_list;
  std::vector<ON_InstanceDefinition> idef_list;
  ON_3dmProperties properties_read;
  int layers = 0;
  int table_records = 0;
  int skipped_classes = 0;
  int attributes = 0;
  int annotations = 0;
  bool properties = false;
  bool settings = false;
  std::string failure;
};

// Holds references only, so the archive and the summary must outlive the scanner.
class Scanner {
 public:
  Scanner(ON_BinaryArchive& archive, FileSummary& summary) : a_(archive), s_(summary) {}

  // Succeeds only by reaching the end-of-file record; running out of bytes before it is an error.
  bool Run() {
    for (;;) {
      if (a_.BytesLeft() < 8) return Fail("file ends without an end-of-file record");
      unsigned int tcode = 0;
      ON__INT64 value = 0;
      if (!a_.BeginRead3dmBigChunk(&tcode, &value)) return Fail("top-level record header");
      bool ok = true;
      switch (tcode) {
        case TCODE_PROPERTIES_TABLE: {
          ok = s_.properties_read.Read(a_);
          s_.properties = ok;
          break;
        }
        case TCODE_SETTINGS_TABLE: {
          // The settings are read into a local object and dropped, since only the success of the
          // read is recorded.
          ON_3dmSettings settings;
          ok = settings.Read(a_);
          s_.settings = ok;
          break;
        }
        case TCODE_BITMAP_TABLE:
        case TCODE_TEXTURE_MAPPING_TABLE:
        case TCODE_MATERIAL_TABLE:
        case TCODE_LINETYPE_TABLE:
        case TCODE_LAYER_TABLE:
        case TCODE_GROUP_TABLE:
        case TCODE_FONT_TABLE:
        case TCODE_DIMSTYLE_TABLE:
        case TCODE_HATCHPATTERN_TABLE:
        case TCODE_INSTANCE_DEFINITION_TABLE:
        case TCODE_HISTORYRECORD_TABLE: ok = ReadTable(tcode); break;
        case TCODE_LIGHT_TABLE:
        case TCODE_OBJECT_TABLE: ok = ReadObjectTable(); break;
        // Nothing is read from a chunk of another type. Ending the chunk below moves the archive
        // past its content.
        default: break;
      }
      // The chunk is ended before ok is looked at, and the end-of-file test comes last, so the
      // end-of-file chunk is closed as well.
      if (!a_.EndRead3dmChunk()) return Fail("end of a top-level record");
      if (!ok) return Fail("table " + std::to_string(tcode & 0xFFFF));
      if (TCODE_ENDOFFILE == tcode) return true;
    }
  }

 private:
  // Keeps the first message only. The innermost method fails first, so its precise text survives
  // when the callers report the same failure in broader words. The return value lets a caller
  // write "return Fail(...)".
  bool Fail(const std::string& what) {
    if (s_.failure.empty()) s_.failure = what;
    return false;
  }

  // One object record of a class this library knows; others are skipped.
  bool ReadClassRecord(bool only_annotation) {
    // The class id has to be known before deciding whether to read the object, so the start of the
    // record is kept for going back to it.
    const std::size_t pos = a_.CurrentPosition();
    unsigned int tcode = 0;
    ON__INT64 value = 0;
    ON_UUID class_id = ON_nil_uuid;
    if (!a_.BeginRead3dmBigChunk(&tcode, &value) || TCODE_OPENNURBS_CLASS != tcode) return Fail("class record");
    bool ok = a_.BeginRead3dmBigChunk(&tcode, &value) && a_.ReadUuid(class_id);
    // EndRead3dmChunk stands to the left of && so that it runs even when ok is already false. The
    // first call closes the chunk with the class id, the second the class record around it, which
    // also skips the object data.
    ok = a_.EndRead3dmChunk() && ok;
    ok = a_.EndRead3dmChunk() && ok;
    if (!ok) return Fail("class id");
    const ON_ClassId* cls = ON_ClassId::ClassId(class_id);
    // ON_Annotation and ON_Annotation2 are separate class trees, so both have to be asked for. A
    // null cls makes the whole expression false.
    const bool annotation =
        cls && (cls->IsDerivedFrom(ON_CLASS_RTTI(ON_Annotation)) || cls->IsDerivedFrom(ON_CLASS_RTTI(ON_Annotation2)) ||
                cls->IsDerivedFrom(ON_CLASS_RTTI(ON_TextDot)) || cls->IsDerivedFrom(ON_CLASS_RTTI(ON_InstanceRef)) ||
                cls->IsDerivedFrom(ON_CLASS_RTTI(ON_Light)));
    // An unregistered class is counted and is not an error. Both chunks are already closed, so the
    // archive stands behind the record.
    if (!cls) {
      s_.skipped_classes++;
      return true;
    }
    // In the object table, a known class outside the list above, such as a table class, is passed
    // over without being counted.
    if (only_annotation && !annotation) return true;
    // ReadObject reads the class record from its beginning, so the archive must return to where
    // the first chunk was begun. Both chunks were ended before, so the chunk nesting is the same
    // as on entry.
    if (!a_.SeekFromStart(pos)) return Fail("seek back");
    ON_Object* object = nullptr;
    const int rc = a_.ReadObject(&object);
    // Takes ownership before rc is tested, so the object is freed on each way out of the method.
    std::unique_ptr<ON_Object> owned(object);
    if (1 != rc) return Fail(std::string("object of class ") + cls->ClassName());
    if (only_annotation)
      s_.annotations++;
    else
      s_.table_records++;
    // Copies are stored because owned deletes the object when the method returns.
    if (const ON_InstanceDefinition* idef = ON_InstanceDefinition::Cast(object)) s_.idef_list.push_back(*idef);
    if (const ON_Layer* layer = ON_Layer::Cast(object)) {
      s_.layer_list.push_back(*layer);
      s_.layers++;
      if (layer->LayerName().IsEmpty()) return Fail("layer without a name");
    }
    return true;
  }

  bool ReadTable(unsigned int table) {
    for (;;) {
      unsigned int tcode = 0;
      ON__INT64 value = 0;
      if (!a_.BeginRead3dmBigChunk(&tcode, &value)) return Fail("table record header");
      bool ok = true;
      // A type with the TCODE_SHORT bit has its value in the header and no body to read, and a
      // record with no bytes left has no object.
      if (TCODE_ENDOFTABLE != tcode && (tcode & TCODE_SHORT) == 0 && a_.BytesLeft() > 0) ok = ReadClassRecord(false);
      // The chunk is ended first, whatever ok says; with the operands swapped, a failed record
      // would stay open.
      if (!a_.EndRead3dmChunk() || !ok) return Fail("record of table " + std::to_string(table & 0xFFFF));
      if (TCODE_ENDOFTABLE == tcode) return true;
    }
  }

  // Object and light records: the object, then attribute records up to the end mark.
  bool ReadObjectTable() {
    for (;;) {
      unsigned int tcode = 0;
      ON__INT64 value = 0;
      if (!a_.BeginRead3dmBigChunk(&tcode, &value)) return Fail("object record header");
      bool ok = true;
      // Records of other types, the end-of-table mark among them, skip the inner loop and are only
      // closed below.
      if (TCODE_OBJECT_RECORD == tcode || TCODE_LIGHT_RECORD == tcode) {
        for (bool object_done = false; ok;) {
          // A record that runs out of bytes without an end mark is accepted.
          if (a_.BytesLeft() == 0) break;
          unsigned int sub = 0;
          ON__INT64 sub_value = 0;
          const std::size_t pos = a_.CurrentPosition();
          // Only peeks at the type, because ReadClassRecord begins the class chunk itself and
          // needs the archive to stand at its start.
          if (!a_.PeekAt3dmBigChunkType(&sub, &sub_value)) {
            ok = Fail("object sub-record");
            break;
          }
          // Just the first class chunk is read as the object; a later one in the same record is
          // opened and closed unread.
          if (TCODE_OPENNURBS_CLASS == sub && !object_done) {
            ok = ReadClassRecord(true);
            object_done = true;
            continue;
          }
          (void)pos;
          if (!a_.BeginRead3dmBigChunk(&sub, &sub_value)) {
            ok = Fail("object sub-record");
            break;
          }
          if (TCODE_OBJECT_RECORD_ATTRIBUTES == sub || TCODE_LIGHT_RECORD_ATTRIBUTES == sub) {
            ON_3dmObjectAttributes attributes;
            ok = attributes.Read(a_);
            if (ok)
              s_.attributes++;
            else
              Fail("object attributes");
          }
          // The sub-record is closed before the end mark is tested, so the end mark's own chunk
          // does not stay open inside the object record.
          if (!a_.EndRead3dmChunk()) ok = false;
          if (TCODE_OBJECT_RECORD_END == sub || TCODE_LIGHT_RECORD_END == sub) break;
        }
      }
      if (!a_.EndRead3dmChunk() || !ok) return Fail("object record");
      if (TCODE_ENDOFTABLE == tcode) return true;
    }
  }

  ON_BinaryArchive& a_;
  FileSummary& s_;
};

struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};

// The header is 24 characters of fixed text followed by 8 for the version. They are copied and
// terminated because the header has no closing zero; atoi skips leading blanks, so "       4"
// gives 4. Other text at the start gives 0, which ScanFile rejects.
int ArchiveVersionFromHeader(const char header[32]) {
  if (0 != std::strncmp(header, "3D Geometry File Format ", 24)) return 0;
  char digits[9];
  std::memcpy(digits, header + 24, 8);
  digits[8] = 0;
  return std::atoi(digits);
}

// Scans one file; false when it is not a 3DM file. Version 1 files have no
// tables: only their settings are read.
bool ScanFile(const veltest::fs::path& path, FileSummary& summary, bool& scanned) {
  // Becomes true only when the table scan starts, so the callers can tell a version 1 file or an
  // early failure from a file whose tables were walked.
  scanned = false;
  std::unique_ptr<std::FILE, FileCloser> fp(std::fopen(path.string().c_str(), "rb"));
  if (!fp) return false;
  char header[32];
  if (std::fread(header, 1, 32, fp.get()) != 32U) return false;
  const int version = ArchiveVersionFromHeader(header);
  if (version <= 0) return false;
  ON_BinaryFile archive(ON::read, fp.get());
  // The header was read with fread before the archive was made, so the archive has to be told the
  // version.
  archive.SetArchive3dmVersion(version);
  if (1 == version) {
    ON_3dmSettings settings;
    const std::size_t pos = archive.CurrentPosition();
    // Reading version 1 settings must leave the archive position where it was; a read that
    // succeeds but moves it counts as a failure.
    summary.settings = settings.Read(archive) && archive.CurrentPosition() == pos;
    return summary.settings;
  }
  scanned = true;
  Scanner scanner(archive, summary);
  return scanner.Run();
}

TEST(CorpusTables, EveryFileReadsWithTheseClasses) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("3dm", {".3dm"});
  ASSERT_FALSE(files.empty());
  ON_SetErrorLogFile(nullptr);
  int files_with_layers = 0;
  int total_attributes = 0;
  int total_annotations = 0;
  for (const auto& path : files) {
    FileSummary summary;
    bool scanned = false;
    const bool ok = ScanFile(path, summary, scanned);
    EXPECT_TRUE(ok) << path << ": " << summary.failure;
    // Version 1 files end here, since they have no table results to check.
    if (!scanned) continue;
    EXPECT_TRUE(summary.properties) << path;
    EXPECT_TRUE(summary.settings) << path;
    if (summary.layers > 0) files_with_layers++;
    total_attributes += summary.attributes;
    total_annotations += summary.annotations;
  }
  ON_SetErrorLogFile(stderr);
  // The lower limits catch a scan that succeeds on every file but finds hardly anything in them.
  EXPECT_GT(files_with_layers, 50);
  EXPECT_GT(total_attributes, 100);
  // text, dimensions, dots, block references and lights of the example files
  EXPECT_GT(total_annotations, 0);
}

}  // namespace

namespace ontables_corpus {

// Lies outside the unnamed namespace so that the other test file can link to it. The output
// arguments are set only on success, and a version 1 file gives false because its tables are not
// scanned.
bool ScanFileForReference(const veltest::fs::path& path, std::vector<ON_Layer>& layers,
                          std::vector<ON_InstanceDefinition>& idefs, ON_3dmProperties& props) {
  FileSummary summary;
  bool scanned = false;
  if (!ScanFile(path, summary, scanned) || !scanned) return false;
  layers = summary.layer_list;
  idefs = summary.idef_list;
  props = summary.properties_read;
  return true;
}

}  // namespace ontables_corpus
