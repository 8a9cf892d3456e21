// The properties section of a 3DM file: revision history, notes, the
// application that wrote the file and the preview image.
#pragma once

#include "ON_Bitmap.h"

#include <ctime>

class ON_CLASS ON_3dmRevisionHistory {
 public:
  ON_3dmRevisionHistory();

  void Default();
  bool IsValid() const;
  bool IsEmpty() const;
  // Counts one more revision edited now by the current user; the first one
  // also sets the creator and creation time.
  int NewRevision();

  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  void Dump(ON_TextLog& dump) const;

  ON_wString m_sCreatedBy;
  ON_wString m_sLastEditedBy;
  struct tm m_create_time;
  struct tm m_last_edit_time;
  int m_revision_count;
};

class ON_CLASS ON_3dmNotes {
 public:
  ON_3dmNotes();

  void Default();
  bool IsValid() const;
  bool IsEmpty() const;

  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  void Dump(ON_TextLog& dump) const;

  bool m_bVisible;
  bool m_bHTML;
  ON_wString m_notes;
  int m_window_left;
  int m_window_top;
  int m_window_right;
  int m_window_bottom;
};

class ON_CLASS ON_3dmApplication {
 public:
  void Default();
  bool IsValid() const;
  bool IsEmpty() const;

  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  void Dump(ON_TextLog& dump) const;

  ON_wString m_application_name;
  ON_wString m_application_URL;
  ON_wString m_application_details;
};

class ON_CLASS ON_3dmProperties {
 public:
  void Default();

  // Read and Write handle the records inside the properties table chunk
  // (the caller opens and closes that chunk), up to and including its
  // end-of-table record.
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  void Dump(ON_TextLog& dump) const;

  ON_3dmRevisionHistory m_RevisionHistory;
  ON_3dmNotes m_Notes;
  ON_WindowsBitmap m_PreviewImage;
  ON_3dmApplication m_Application;
};
