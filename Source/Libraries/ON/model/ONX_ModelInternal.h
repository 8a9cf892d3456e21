// Helpers shared by the ONX_Model sources; not part of the public interface.
#pragma once

#include "ONX_Model.h"

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class ON_Mesh;

namespace onx_internal {

bool SameId(const ON_UUID& a, const ON_UUID& b);
bool IsNilId(const ON_UUID& id);
ON_UUID NewId();
bool EqualNoCase(const wchar_t* a, const wchar_t* b);

struct IdLess {
  bool operator()(const ON_UUID& a, const ON_UUID& b) const;
};

// Reads one archive into one model (ONX_Model::Read).
class ModelReader {
 public:
  ModelReader(ONX_Model& model, ON_BinaryArchive& archive, ON_TextLog* log);
  bool Run();

 private:
  void Error(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  bool ReadStartSection();
  bool HasV2Body();
  void PeekOpenNURBSVersion();
  void Finish();
  bool CloseChunksTo(int depth);
  // 1 read, 3 class unknown (skipped), 0 damaged.
  int ReadOneObject(ON_Object** object);

  // Reads records up to the end of the table, or `most` of them.
  bool ReadRecords(unsigned int record_tcode, const std::function<bool()>& read_record,
                   std::size_t most = std::numeric_limits<std::size_t>::max());
  template <class T, class Table>
  bool ReadTable(unsigned int record_tcode, Table& table, const char* what);
  template <class T, class Table>
  bool ReadPointerTable(unsigned int record_tcode, Table& table, const char* what);
  bool ReadRecordBody(unsigned int attributes_tcode, unsigned int end_tcode, ON_Object** object,
                      ON_3dmObjectAttributes& attributes, bool* skipped, bool* damaged);
  bool ReadObjectRecord();
  bool ReadObjectTable();
  struct TableSplit;
  bool FindObjectTableSplit(TableSplit& split);
  bool ReadObjectTableOnTwoCores(const TableSplit& split);
  bool ReadLightRecord();
  bool ReadUserTable();
  bool ReadEndMark(ON__INT64 length);
  void AddObject(ON_Object* object, const ON_3dmObjectAttributes& attributes);

  // Version 1 files (ONX_ModelReadV1.cpp).
  bool ReadVersion1(std::size_t body_start);
  bool ReadV1Layer();
  bool ReadV1Point();
  bool ReadV1Mesh();
  std::unique_ptr<ON_Mesh> ReadV1MeshGeometry();
  bool ReadV1SpotLight();
  bool ReadV1Legacy(unsigned int record_tcode);

  ONX_Model& m_model;
  ON_BinaryArchive& m_archive;
  ON_TextLog* m_log;
  bool m_structure_ok = true;
  ON_UUID m_last_skipped_class = ON_nil_uuid;
  // A reader of part of a table for another reader keeps its log lines in
  // m_part_log, in order, and leaves objects without an id for the other to give one.
  bool m_part = false;
  std::vector<std::string> m_part_log;
};

}  // namespace onx_internal
