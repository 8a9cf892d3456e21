/*
 * Reads an IGES file with Open CASCADE and flattens the result into plain structs. Read walks the
 * loaded model in entity order and makes one Entry per entity: directory fields, placed points,
 * sampled curves and, on request, a surface object that answers distance queries. Curves and
 * surfaces pass through conversion tools that work in millimetres, so their unit factor is divided
 * out before lengths reach the caller. Load stops once the file is loaded and only counts.
 */
#include "OcctIges.h"

#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <IGESToBRep_CurveAndSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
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
  // The static's initializer runs on the first call only, so the printers are removed once however
  // many files are read.
  static const bool once = [] {
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    messenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)once;
}

std::array<double, 3> Xyz(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

// The faces of a transferred shape; distances are measured in the tool's
// units (millimetres) and given back in the file's.
class FaceSurfaces : public Surface {
 public:
  FaceSurfaces(const TopoDS_Shape& shape, double unitFactor) : factor_(unitFactor) {
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
      TopLoc_Location location;
      const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(faces.Current()), location);
      if (surface.IsNull()) continue;
      Face face;
      // The analysis takes a bare surface without a location, so a placed face has its
      // transformation applied to the geometry first.
      face.analysis = new ShapeAnalysis_Surface(
          location.IsIdentity() ? surface
                                : Handle(Geom_Surface)::DownCast(surface->Transformed(location.Transformation())));
      // The sample grid needs finite bounds, which an underlying plane does not have by itself;
      // the face's own extent supplies them.
      BRepTools::UVBounds(TopoDS::Face(faces.Current()), face.u0, face.u1, face.v0, face.v1);
      faces_.push_back(std::move(face));
    }
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    // A void box has no corners to ask for; the size then stays 0.
    if (!box.IsVoid()) size_ = box.CornerMin().Distance(box.CornerMax()) / factor_;
  }
  bool Empty() const { return faces_.empty(); }
  double Distance(const std::array<double, 3>& p) const override {
    // With a factor of 25.4, x = 2 is measured at 50.8, and a distance of 0.254 is returned as
    // 0.01.
    const gp_Pnt point(p[0] * factor_, p[1] * factor_, p[2] * factor_);
    double nearest = Precision::Infinite();
    // The shape healing projection copes with seams and poles; where it
    // misses the foot point, a search from the nearest of a grid of samples
    // inside the grid cells around it.
    for (const Face& face : faces_) {
      // Called for its side effect: the returned parameters are dropped, but the projection sets
      // the Gap() read next.
      face.analysis->ValueOfUV(point, 1e-9 * std::max(1.0, size_ * factor_));
      nearest = std::min(nearest, face.analysis->Gap());
      // Further faces could improve the result by no more than this billionth of the size.
      if (nearest <= 1e-9 * size_ * factor_) break;
      if (face.samples.empty())
        for (int j = 0; j <= kGrid; ++j)
          for (int i = 0; i <= kGrid; ++i)
            face.samples.push_back(face.analysis->Value(face.u0 + (face.u1 - face.u0) * i / kGrid,
                                                        face.v0 + (face.v1 - face.v0) * j / kGrid));
      std::size_t best = 0;
      for (std::size_t k = 1; k < face.samples.size(); ++k)
        if (face.samples[k].SquareDistance(point) < face.samples[best].SquareDistance(point)) best = k;
      // Undoes the u-fastest numbering: with 41 samples per row, best = 85 gives i = 3, j = 2.
      const int i = static_cast<int>(best % (kGrid + 1)), j = static_cast<int>(best / (kGrid + 1));
      const double du = (face.u1 - face.u0) / kGrid, dv = (face.v1 - face.v0) / kGrid;
      // The window reaches one cell to each side of the best sample, clamped to the face's bounds:
      // at i = 0 it runs from u0 to u0 + du.
      GeomAPI_ProjectPointOnSurf local(point, face.analysis->Surface(), std::max(face.u0, face.u0 + (i - 1) * du),
                                       std::min(face.u1, face.u0 + (i + 1) * du),
                                       std::max(face.v0, face.v0 + (j - 1) * dv),
                                       std::min(face.v1, face.v0 + (j + 1) * dv), 1e-12);
      // Without a perpendicular foot in the window there is no solution, and LowerDistance would
      // throw.
      if (local.NbPoints() > 0) nearest = std::min(nearest, local.LowerDistance());
      // The sample lies on the surface, so its distance is a valid upper bound even when both
      // projections fail.
      nearest = std::min(nearest, face.samples[best].Distance(point));
    }
    return nearest / factor_;
  }
  double Size() const override { return size_; }

 private:
  // Millimetres per file unit.
  double factor_;
  double size_ = 0.0;
  // Cells per direction, hence 41 x 41 = 1681 samples per face.
  static constexpr int kGrid = 40;
  struct Face {
    Handle(ShapeAnalysis_Surface) analysis;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // the face's parameter bounds
    mutable std::vector<gp_Pnt> samples;    // (kGrid + 1)^2, u fastest, made when first needed
  };
  std::vector<Face> faces_;
};

// Plane, ruled surface, surface of revolution, tabulated cylinder, B-spline, offset and trimmed
// surface.
bool IsSurfaceType(int type) {
  return type == 108 || type == 118 || type == 120 || type == 122 || type == 128 || type == 140 || type == 144;
}

}  // namespace

File Read(const std::string& path, bool surfaces) {
  Silence();
  File file;
  IGESControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return file;
  const Handle(IGESData_IGESModel) model = reader.IGESModel();
  if (model.IsNull()) return file;
  file.loaded = true;
  // Model numbers start at 1, while entries start at 0.
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(IGESData_IGESEntity) entity = model->Entity(i);
    Entry e;
    e.type = entity->TypeNumber();
    e.form = entity->FormNumber();
    e.level = entity->Level();
    e.color = entity->RankColor();
    // A directory entry takes two lines, so entity 3 has pointer 5.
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
      // Model and transfer process must be set before the transfer; a fresh process per entity
      // carries over no earlier results.
      tool.SetModel(model);
      tool.SetTransferProcess(new Transfer_TransientProcess());
      Handle(Geom_Curve) curve = tool.TransferBasicCurve(entity);
      if (!curve.IsNull() && !Precision::IsInfinite(curve->FirstParameter()) &&
          !Precision::IsInfinite(curve->LastParameter())) {
        // The tool converts to millimetres; the reference stays in the file's units.
        if (tool.GetUnitFactor() != 1.0) curve->Scale(gp::Origin(), 1.0 / tool.GetUnitFactor());
        // Read after the scaling, which can change the range: a trimmed line is parameterized by
        // length.
        const double t0 = curve->FirstParameter(), t1 = curve->LastParameter();
        for (int k = 0; k <= 8; ++k) e.curve.push_back(Xyz(curve->Value(t0 + (t1 - t0) * k / 8.0)));
      }
    }
    if (surfaces && IsSurfaceType(e.type) && !e.failed) {
      IGESToBRep_CurveAndSurface tool;
      tool.SetModel(model);
      tool.SetTransferProcess(new Transfer_TransientProcess());
      // A failure costs this entity its surface only; the loop goes on.
      try {
        const TopoDS_Shape shape = tool.TransferGeometry(entity);
        if (!shape.IsNull()) {
          auto faces = std::make_shared<FaceSurfaces>(shape, tool.GetUnitFactor());
          if (!faces->Empty()) e.surface = std::move(faces);
        }
      } catch (const Standard_Failure&) {
        // No surface of this entity.
      }
    }
    // Failed entities are added too, so that an entry's index still gives its directory pointer, 2
    // * index + 1.
    file.entries.push_back(std::move(e));
  }
  return file;
}

// A result of 0 means a failed load as well as a model without entities.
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
