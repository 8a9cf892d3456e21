// The exchange reader's calls and error texts; the reading itself is XdeReader's.
#include "VelExchange.h"

#include "XdeReader.h"

// Tells STEP and IGES files by their content, reads them into a model and can save that model as
// 3DM. ExchangeTo3DM goes through ReadModel, which hands the parsing to ReadExchangeModel. Results
// are 1 or 0; the two static strings, shared by all callers, hold the general error and the
// detailed reason of the latest read.
CString VelExchange::m_strError;
CString VelExchange::m_strReadFailure;

CString VelExchange::GetError() { return m_strError; }
void VelExchange::SetError(const CString& text) { m_strError = text; }
CString VelExchange::GetReadFailure() { return m_strReadFailure; }

int VelExchange::IsExchangeFile(CString fileName) {
  // Opens the file, so one that cannot be opened gives 0 whatever its extension.
  return velocct::KindOfFile(fileName.GetString()) != velocct::ExchangeKind::Unknown;
}

int VelExchange::ReadModel(CString fileName, ONX_Model& model, const VelExchangeOptions* options,
                           VelExchangeReport* report) {
  VelExchangeReport local;
  VelExchangeReport& r = report ? *report : local;
  r = VelExchangeReport();
  // Emptied before the kind is known, so even an unrecognised file clears the caller's model.
  model.Destroy();
  m_strReadFailure = "";
  const velocct::ExchangeKind kind = velocct::KindOfFile(fileName.GetString());
  if (kind == velocct::ExchangeKind::Unknown) {
    SetError("Unable to read exchange file");
    m_strReadFailure = "neither a STEP nor an IGES file";
    return 0;
  }
  const bool step = kind == velocct::ExchangeKind::Step;
  r.format = step ? "STEP" : "IGES";
  // Set ahead of the reading, so each failure return below leaves it standing; only success clears
  // it.
  SetError(step ? "Unable to read STEP file" : "Unable to read IGES file");
  const VelExchangeOptions defaults;
  std::string why;
  if (!velocct::ReadExchangeModel(fileName.GetString(), kind, options ? *options : defaults, model, r, why)) {
    m_strReadFailure = why.c_str();
    return 0;
  }
  // A reading can succeed yet add no objects, for instance when every face fails to convert.
  if (model.m_object_table.Count() == 0) {
    m_strReadFailure = r.failures.empty() ? "the file holds no solid, surface, curve or point"
                                          : ("nothing converts; first: " + r.failures.front()).c_str();
    return 0;
  }
  SetError("");
  return 1;
}

int VelExchange::ExchangeTo3DM(CString fileName, CString file3dm, int version, VelExchangeReport* report) {
  ONX_Model model;
  VelExchangeOptions options;
  options.flatten = version < 3;  // version 2 files hold no blocks
  // ReadModel has already set both texts.
  if (!ReadModel(fileName, model, &options, report)) return 0;
  model.Polish();
  ON_wString log;
  ON_TextLog text(log);
  if (!model.Write(file3dm.GetString(), version, nullptr, &text)) {
    SetError("Unable to write to 3DM file");
    return 0;
  }
  return 1;
}
