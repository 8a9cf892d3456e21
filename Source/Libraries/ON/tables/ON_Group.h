// ON_Group: one entry of the group table.
#pragma once

#include "../object/ON_ObjectModel.h"

// Record of one group in which the index is -1 and the id nil until they are set or read. The
// fields are public and copying is memberwise, so a copy shares the index and id of its source.
class ON_CLASS ON_Group : public ON_Object {
  ON_OBJECT_DECLARE(ON_Group);

 public:
  ON_Group();
  ON_Group(const ON_Group&) = default;
  ON_Group& operator=(const ON_Group&) = default;
  ~ON_Group() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  void SetGroupName(const wchar_t* name);
  void SetGroupName(const char* name);
  const wchar_t* GroupName() const;
  void SetGroupIndex(int group_index);
  int GroupIndex() const;

  ON_wString m_group_name;
  int m_group_index;
  ON_UUID m_group_id;
};
