// Class ids that older Rhino versions wrote for geometry that is read today as
// ON_Brep, ON_NurbsSurface, ON_RevSurface, ON_SumSurface, ON_NurbsCurve and
// ON_PolyCurve. Breps of version 2 to 6 files store their parts under these ids,
// so ReadObject must map them to the current classes.
#include "ON_Brep.h"

namespace {
ON_Object* NewBrep() { return new ON_Brep(); }
ON_Object* NewNurbsSurface() { return new ON_NurbsSurface(); }
ON_Object* NewRevSurface() { return new ON_RevSurface(); }
ON_Object* NewSumSurface() { return new ON_SumSurface(); }
ON_Object* NewNurbsCurve() { return new ON_NurbsCurve(); }
ON_Object* NewPolyCurve() { return new ON_PolyCurve(); }

const ON_ClassId kTLBrep("TL_Brep", "ON_Brep", NewBrep, "F06FC243-A32A-4608-9DD8-A7D2C4CE2A36");
const ON_ClassId kOldBrep("ON_OldBrep", "ON_Brep", NewBrep, "2D4CFEDB-3E2A-11d4-800E-0010830122F0");
const ON_ClassId kOldTrimmedSurface("ON_OldTrimmedSurface", "ON_Brep", NewBrep, "0705FDEF-3E2A-11d4-800E-0010830122F0");
const ON_ClassId kTLNurbsSurface("TL_NurbsSurface", "ON_NurbsSurface", NewNurbsSurface,
                                 "4760C817-0BE3-11d4-BFFE-0010830122F0");
const ON_ClassId kOldNurbsSurface("ON_OldNurbsSurface", "ON_NurbsSurface", NewNurbsSurface,
                                  "FA4FD4B5-1613-11d4-8000-0010830122F0");
const ON_ClassId kTLRevSurface("TL_RevSurface", "ON_RevSurface", NewRevSurface, "0A8401B6-4D34-4b99-8615-1B4E723DC4E5");
const ON_ClassId kTLSumSurface("TL_SumSurface", "ON_SumSurface", NewSumSurface, "665F6331-2A66-4cce-81D0-B5EEBD9B5417");
const ON_ClassId kTLNurbsCurve("TL_NurbsCurve", "ON_NurbsCurve", NewNurbsCurve, "5EAF1119-0B51-11d4-BFFE-0010830122F0");
const ON_ClassId kOldNurbsCurve("ON_OldNurbsCurve", "ON_NurbsCurve", NewNurbsCurve,
                                "76A709D5-1550-11d4-8000-0010830122F0");
const ON_ClassId kOldPolyCurve("ON_OldPolyCurve", "ON_PolyCurve", NewPolyCurve, "EF638317-154B-11d4-8000-0010830122F0");
}  // namespace
