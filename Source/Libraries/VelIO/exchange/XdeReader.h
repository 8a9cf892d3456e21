// The Open CASCADE side of VelExchange: kept apart because Open CASCADE's
// headers and the platform's declare the same Windows names.
#pragma once

#include <string>

#include "VelExchangeReport.h"
#include "opennurbs.h"

class XSControl_Reader;

namespace velocct {

enum class ExchangeKind { Unknown, Step, Iges };

// STEP files open with their standard's name; IGES files are 80-column records
// whose first is a start record ('S' in column 73).
ExchangeKind KindOfFile(const char* path);

// Reads the file into the (empty) model in the file's length unit; false with
// the reason in `why`.
bool ReadExchangeModel(const char* path, ExchangeKind kind, const VelExchangeOptions& options, ONX_Model& model,
                       VelExchangeReport& report, std::string& why);

// Open CASCADE 7.6's IGES document reader crashes on a subfigure definition
// without a name: gives each such definition of the file the reader has read
// an empty one, before its transfer.
void NameUnnamedSubfigures(XSControl_Reader& igesReader);

}  // namespace velocct
