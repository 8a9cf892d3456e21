#include "OcctIges.h"

#include <Geom_Curve.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESToBRep_BasicCurve.hxx>
#include <Transfer_TransientProcess.hxx>
#include <gp.hxx>
#include <Precision.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESData_TransfEntity.hxx>
#include <IGESGeom_Line.hxx>
#include <IGESGeom_Point.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

namespace occtiges {

namespace {

// The reader reports on standard output; the test programs keep theirs clean.
void Silence() {
  static const bool once = [] {
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)once;
}

std::array<double, 3> Xyz(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

}  // namespace

File Read(const std::string& path) {
  Silence();
  File file;
  IGESControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return file;
  const Handle(IGESData_IGESModel) model = reader.IGESModel();
  if (model.IsNull()) return file;
  file.loaded = true;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(IGESData_IGESEntity) entity = model->Entity(i);
    Entry e;
    e.type = entity->TypeNumber();
    e.form = entity->FormNumber();
    e.level = entity->Level();
    e.color = entity->RankColor();
    if (entity->HasTransf()) e.matrix = 2 * model->Number(entity->Transf()) - 1;
    e.subordinate = entity->SubordinateStatus();
    e.use = entity->UseFlag();
    e.failed = model->IsErrorEntity(i);
    if (const Handle(IGESGeom_Point) point = Handle(IGESGeom_Point)::DownCast(entity); !point.IsNull())
      e.points.push_back(Xyz(point->TransformedValue()));
    if (const Handle(IGESGeom_Line) line = Handle(IGESGeom_Line)::DownCast(entity); !line.IsNull()) {
      e.points.push_back(Xyz(line->TransformedStartPoint()));
      e.points.push_back(Xyz(line->TransformedEndPoint()));
    }
    if (e.type == 100 || e.type == 104 || e.type == 110 || e.type == 112 || e.type == 126) {
      IGESToBRep_BasicCurve tool;
      tool.SetModel(model);
      tool.SetTransferProcess(new Transfer_TransientProcess());
      Handle(Geom_Curve) curve = tool.TransferBasicCurve(entity);
      if (!curve.IsNull() && !Precision::IsInfinite(curve->FirstParameter()) &&
          !Precision::IsInfinite(curve->LastParameter())) {
        // The tool converts to millimetres; the reference stays in the file's units.
        if (tool.GetUnitFactor() != 1.0) curve->Scale(gp::Origin(), 1.0 / tool.GetUnitFactor());
        const double t0 = curve->FirstParameter(), t1 = curve->LastParameter();
        for (int k = 0; k <= 8; ++k) e.curve.push_back(Xyz(curve->Value(t0 + (t1 - t0) * k / 8.0)));
      }
    }
    file.entries.push_back(std::move(e));
  }
  return file;
}

int Load(const std::string& path) {
  Silence();
  IGESControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return 0;
  return reader.IGESModel().IsNull() ? 0 : reader.IGESModel()->NbEntities();
}

}  // namespace occtiges

// Open CASCADE keeps objects alive through handle cycles until exit; the leak
// checker of sanitized test builds is not to report them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }
