// The Open CASCADE side of VelExchange: kept apart because Open CASCADE's
// headers and the platform's declare the same Windows names.
#pragma once

#include <string>

#include "VelExchangeReport.h"
#include "opennurbs.h"

namespace velocct {

enum class ExchangeKind { Unknown, Step, Iges };

// STEP files open with their standard's name; IGES files are 80-column records
// whose first is a start record ('S' in column 73).
ExchangeKind KindOfFile(const char* path);

// Reads the file into the (empty) model in the file's length unit; false with
// the reason in `why`.
bool ReadExchangeModel(const char* path, ExchangeKind kind, double timeLimit, ONX_Model& model,
                       VelExchangeReport& report, std::string& why);

}  // namespace velocct
