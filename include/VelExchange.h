// CAD exchange files (STEP and IGES as CAD systems write them) read exactly
// through Open CASCADE's document readers: solids, shells and trimmed surfaces
// become breps, free curves and points stay curves and points, with the
// products' names, colours and layers and the file's length unit.
#pragma once

#include "ClassLib.h"
#include "VelExchangeReport.h"
#include "opennurbs.h"

class VelExchange {
 public:
  static CString GetError();
  static void SetError(const CString& text);
  // Why the last file could not be read, and where (entity, line), when the
  // reader said.
  static CString GetReadFailure();

  // Whether the file is a STEP or IGES file by its first bytes.
  static int IsExchangeFile(CString fileName);

  // Reads the STEP or IGES file into `model` (emptied first): each solid,
  // shell and face group as a brep, each product an assembly places as a
  // block definition with an instance per placement (plain objects with
  // `flatten`), names, colours and layers kept, the model's unit system that
  // of the file. 1 on success; 0
  // with the error text set when the file cannot be read or holds nothing
  // that converts.
  static int ReadModel(CString fileName, ONX_Model& model, const VelExchangeOptions* options = nullptr,
                       VelExchangeReport* report = nullptr);

  // ReadModel written as a 3DM file of the given version (2, 3 or 4).
  static int ExchangeTo3DM(CString fileName, CString file3dm, int version, VelExchangeReport* report = nullptr);

 private:
  static CString m_strError;
  static CString m_strReadFailure;
};
