// ON_HistoryRecord: construction history of objects. Only the identity and
// the object lists are kept; the recorded values are skipped when read.
#pragma once

#include "../object/ON_ObjectModel.h"

class ON_CLASS ON_HistoryRecord : public ON_Object {
  ON_OBJECT_DECLARE(ON_HistoryRecord);

 public:
  ON_HistoryRecord();
  ON_HistoryRecord(const ON_HistoryRecord&) = default;
  ON_HistoryRecord& operator=(const ON_HistoryRecord&) = default;
  ~ON_HistoryRecord() override = default;

  void Destroy();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  ON_UUID m_record_id;
  int m_version;
  ON_UUID m_command_id;
  ON_SimpleArray<ON_UUID> m_descendants;
  ON_SimpleArray<ON_UUID> m_antecedents;
};
