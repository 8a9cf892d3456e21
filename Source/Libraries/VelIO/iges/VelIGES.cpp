// The conversion driver: records in memory, the write session around the walk
// over the directory.
#include <cstdio>

#include "Vel3DM.h"
#include "VelIGES.h"
#include "formats/FormatText.h"

CString VelIGES::m_strReadFailure;

CString VelIGES::GetReadFailure() { return m_strReadFailure; }

VelIGES::VelIGES() { ResetConversionState(); }

void VelIGES::ResetConversionState() {
  m_nEntityType = m_nParameterPointer = m_nLevel = m_nMatrixPointer = 0;
  std::fill(m_szStatus, m_szStatus + sizeof m_szStatus, '\0');
  m_nColorNumber = m_nFormNumber = 0;
  m_nSubordinate = m_nEntityUse = 0;
  m_xform = ON_Xform();
  m_bReadDependents = 0;
  m_ptLastStart = m_ptLastEnd = ON_3dPoint(0, 0, 0);
  m_color = 0;
  m_szLayerName[0] = '0';
  m_szLayerName[1] = '\0';
  m_parameterCache.clear();
  m_parameterStarts.clear();
  m_readStack.clear();
  m_nReadBudget = 0;
  m_instancePlacement = ON_Xform(1.0);
  m_meshedSurfaces.clear();
}

int VelIGES::IGESTo3DM(CString inputFile, CString outputFile, int version) {
  SetError("");
  m_strReadFailure = "";
  // Nothing of an earlier conversion (or of a copied object) carries over.
  ResetConversionState();
  velio::FilePtr file(std::fopen(inputFile, "rb"));
  if (!file) {
    SetError("Error reading IGES file");
    SetReadFailure("the file cannot be opened");
    return 0;
  }
  if (!ScanFile(file.get())) return 0;
  ReadRecords(file.get());

  int result = 0;
  if (!Vel3DM::WriteStart()) {
    // Another write session is open: its model is not ours to write.
    SetError(Vel3DM::GetError());
    SetReadFailure("another 3DM file is being written");
  } else {
    result = ReadDirectoryRecords();
    if (!Vel3DM::WriteEnd(outputFile, version, nullptr)) {
      SetError("Unable to write to 3DM file");
      SetReadFailure("the 3DM file cannot be written");
      result = 0;
    }
  }
  m_pDirectoryRecords.reset();
  m_pParameterRecords.reset();
  m_directoryLineNumbers.clear();
  m_parameterLineNumbers.clear();
  m_parameterCache.clear();
  m_parameterStarts.clear();
  m_meshedSurfaces.clear();
  return result;
}
