// Breps of the Rhino 1 (TCODE_LEGACY_*) and Rhino 2 (brep chunk version 2.x) formats.
#include "ON_Brep.h"

#include <memory>
#include <vector>

namespace {
// Reads chunks until one with stuff_tcode starts (others are skipped) and
// returns that one open; the returned chunk is not open when none starts.
ON_ReadChunkGuard BeginLegacyStuff(ON_BinaryArchive& file, unsigned int stuff_tcode) {
  // Callers nest these calls, so the search stays inside the chunk they have open. The caller must
  // end the returned chunk before ending the one around it.
  for (;;) {
    ON_ReadChunkGuard chunk(file);
    if (!chunk.IsOpen() || chunk.Typecode() == stuff_tcode) return chunk;
    // Ending an unwanted chunk moves the archive past it. If that fails, the position is no longer
    // known and the search stops with a chunk that is not open.
    if (!chunk.End()) return chunk;
  }
}

// A polycurve with one segment becomes that segment.
ON_Curve* Simplify(std::unique_ptr<ON_PolyCurve> poly) {
  // HarvestSegment takes the segment out of the polycurve, so it outlives poly, which is deleted
  // on return.
  if (poly && poly->Count() == 1) return poly->HarvestSegment(0);
  return poly.release();
}

// Reads one NURBS curve, checking each header value before memory is allocated from it. Null means
// bad data; the caller then gives up the whole curve.
std::unique_ptr<ON_NurbsCurve> ReadLegacySplineStuff(ON_BinaryArchive& file) {
  char c = 0;
  if (!file.ReadChar(&c) || (c != 2 && c != 3)) return nullptr;
  const int dim = c;
  if (!file.ReadChar(&c) || (c != 0 && c != 1 && c != 2)) return nullptr;
  const int is_rat = c;  // 0 no, 1 euclidean, 2 homogeneous
  if (!file.ReadChar(&c) || c < 2) return nullptr;
  const int order = c;
  unsigned short s = 0;
  if (!file.ReadShort(&s)) return nullptr;
  const int cv_count = int(s);
  // A NURBS curve needs at least as many control points as its order.
  if (cv_count < order) return nullptr;
  unsigned char closed_flags[2] = {};
  if (!file.ReadChar(2, closed_flags) || closed_flags[0] > 2) return nullptr;
  double box[6];
  // The box is read only to move past it: 4 doubles in 2d, 6 in 3d.
  if (!file.ReadDouble(size_t(2 * dim), box)) return nullptr;
  const int cvdim = is_rat ? dim + 1 : dim;
  // Ten rational 3d control points need 10 * 4 = 40 doubles, or 320 bytes, still to come in the
  // chunk; otherwise the count is refused before allocation.
  if (!file.CountFits(double(cv_count) * cvdim, 8)) return nullptr;
  auto curve = std::make_unique<ON_NurbsCurve>(dim, is_rat != 0, order, cv_count);
  // Knots without the two superfluous end ones: order 4 with 5 control points has 7.
  const int knot_count = order + cv_count - 2;
  // Clamped ends are stored once: 1 = start, 2 = end, 3 = both.
  char clamped = 0;
  // An order 2 curve has a single knot at each end, so there is nothing to repeat and the file
  // holds no such byte.
  if (order > 2 && !file.ReadChar(&clamped)) return nullptr;
  double knot = 0.0;
  int k = 0;
  if (!file.ReadDouble(&knot)) return nullptr;
  curve->m_knot[k++] = knot;
  if (clamped % 2)
    while (k <= order - 2) curve->m_knot[k++] = knot;
  // Reads up to index cv_count - 1, the knot where the domain ends. For order 4, 5 control points
  // and clamped = 3, the first value fills knots 0 to 2, this loop reads 3 and 4, and knot 4 is
  // copied to 5 and 6: three stored values for seven knots.
  while (k <= cv_count - 1) {
    if (!file.ReadDouble(&knot)) return nullptr;
    curve->m_knot[k++] = knot;
  }
  if (clamped >= 2) {
    while (k < knot_count) curve->m_knot[k++] = knot;
  } else {
    while (k < knot_count) {
      if (!file.ReadDouble(&knot)) return nullptr;
      curve->m_knot[k++] = knot;
    }
  }
  for (int i = 0; i < cv_count; ++i)
    if (!file.ReadDouble(size_t(cvdim), curve->CV(i))) return nullptr;
  if (is_rat) {
    // Stored euclidean; kept homogeneous.
    for (int i = 0; i < cv_count; ++i) {
      double* cv = curve->CV(i);
      for (int d = 0; d < dim; ++d) cv[d] *= cv[dim];
    }
  }
  // Negating both knots makes them ascend and keeps the length of the domain: 5, 2 becomes -5, -2.
  // The control points are not swapped, so the line keeps its direction.
  if (order == 2 && cv_count == 2 && curve->m_knot[0] > curve->m_knot[1]) {
    // Some Rhino 1 lines have reversed knots.
    curve->m_knot[0] = -curve->m_knot[0];
    curve->m_knot[1] = -curve->m_knot[1];
  }
  return curve;
}
}  // namespace

// Each segment sits in its own TCODE_LEGACY_SPL chunk with the spline data nested inside. One bad
// segment rejects the whole curve, since a polycurve with a gap would no longer match its trim or
// edge.
ON_Curve* ON_ReadV1LegacyCurveStuff(ON_BinaryArchive& file) {
  char c = 0;
  if (!file.ReadChar(&c) || (c != 2 && c != 3)) return nullptr;
  const int dim = c;
  if (!file.ReadChar(&c) || (c != -1 && c != 0 && c != 1 && c != 2)) return nullptr;
  short segment_count = 0;
  if (!file.ReadShort(&segment_count) || segment_count < 1) return nullptr;
  double box[6];
  if (!file.ReadDouble(size_t(2 * dim), box)) return nullptr;
  auto poly = std::make_unique<ON_PolyCurve>(int(segment_count));
  for (int i = 0; i < segment_count; ++i) {
    ON_ReadChunkGuard spl(file);
    if (!spl.IsOpen()) return nullptr;
    std::unique_ptr<ON_NurbsCurve> segment;
    if (spl.Typecode() == TCODE_LEGACY_SPL && spl.Value() > 0) {
      ON_ReadChunkGuard stuff = BeginLegacyStuff(file, TCODE_LEGACY_SPLSTUFF);
      if (stuff.IsOpen()) {
        segment = ReadLegacySplineStuff(file);
        // A chunk that does not end properly casts doubt on what was read from it, so the segment
        // is dropped and the test below fails.
        if (!stuff.End()) segment.reset();
      }
    }
    if (!spl.End() || !segment) return nullptr;
    std::unique_ptr<ON_Curve> piece;
    // Only a non-rational order 2 curve with exactly two control points is a plain line; anything
    // else stays NURBS.
    if (segment->CVCount() > 2 || segment->Order() != 2 || segment->IsRational()) {
      piece = std::move(segment);
    } else {
      ON_3dPoint a, b;
      segment->GetCV(0, a);
      segment->GetCV(1, b);
      auto line = std::make_unique<ON_LineCurve>(a, b);
      // Taking the domain from the knots keeps the segment's parameters the same as in the NURBS
      // form.
      line->SetDomain(segment->m_knot[0], segment->m_knot[1]);
      if (segment->m_dim == 2) line->ChangeDimension(2);
      piece = std::move(line);
    }
    // Append refuses a segment with an empty domain (damaged knots); it stays ours then.
    if (!poly->Append(piece.get())) return nullptr;
    piece.release();
  }
  if (poly->Count() != segment_count) return nullptr;
  return Simplify(std::move(poly));
}

ON_NurbsSurface* ON_ReadV1LegacySurfaceStuff(ON_BinaryArchive& file) {
  char c = 0;
  if (!file.ReadChar(&c) || (c != 2 && c != 3)) return nullptr;
  const int dim = c;
  unsigned char form = 0;
  if (!file.ReadChar(&form)) return nullptr;
  int order[2];
  for (int d = 0; d < 2; ++d) {
    if (!file.ReadChar(&c) || c < 1) return nullptr;
    // The file holds the degree, so a stored 3 gives order 4.
    order[d] = c + 1;
  }
  int cv_count[2];
  for (int d = 0; d < 2; ++d) {
    unsigned short s = 0;
    if (!file.ReadShort(&s) || s < 1) return nullptr;
    // The stored number is the span count. Degree 3 with 2 spans gives 4 - 1 + 2 = 5 control
    // points.
    cv_count[d] = order[d] - 1 + int(s);
  }
  int is_rat = 0;
  // There is one byte per direction but a single result: a later 1 or 2 replaces an earlier one,
  // while 0 leaves it alone.
  for (int d = 0; d < 2; ++d) {
    if (!file.ReadChar(&c)) return nullptr;
    if (c == 1)
      is_rat = 1;
    else if (c == 2)
      is_rat = 2;
  }
  unsigned char flags[4] = {};
  if (!file.ReadChar(4, flags) || flags[0] > 2 || flags[1] > 2 || flags[2] > 3 || flags[3] > 3) return nullptr;
  double box[6];
  if (!file.ReadDouble(size_t(2 * dim), box)) return nullptr;
  const int cvdim = is_rat ? dim + 1 : dim;
  // Counted in double because the product of two control point counts near 65000 would overflow an
  // int. A non-rational 3d surface of order 4 by 4 with 5 by 5 points needs 7 + 7 + 75 = 89
  // doubles, or 712 bytes.
  const double doubles = double(order[0] + cv_count[0] - 2) + double(order[1] + cv_count[1] - 2) +
                         double(cv_count[0]) * cv_count[1] * cvdim;
  if (!file.CountFits(doubles, 8)) return nullptr;
  auto srf = std::make_unique<ON_NurbsSurface>(dim, is_rat != 0, order[0], order[1], cv_count[0], cv_count[1]);
  if (!srf->m_cv) return nullptr;
  // Unlike the curve format, all knots are stored, with repeated end knots written out.
  for (int d = 0; d < 2; ++d)
    if (!file.ReadDouble(size_t(order[d] + cv_count[d] - 2), srf->m_knot[d])) return nullptr;
  for (int i = 0; i < cv_count[0]; ++i)
    for (int j = 0; j < cv_count[1]; ++j)
      if (!file.ReadDouble(size_t(cvdim), srf->CV(i, j))) return nullptr;
  // Form 1 stores plain coordinates beside the weight, whereas the surface keeps them multiplied
  // by it: (2, 4, 6) with weight 0.5 becomes (1, 2, 3) with weight 0.5. Form 2 is used as read.
  if (is_rat == 1) {
    for (int i = 0; i < cv_count[0]; ++i)
      for (int j = 0; j < cv_count[1]; ++j) {
        double* cv = srf->CV(i, j);
        for (int d = 0; d < dim; ++d) cv[d] *= cv[dim];
      }
  }
  return srf.release();
}

namespace {
// Reads a legacy curve wrapped in TCODE_LEGACY_CRV { TCODE_LEGACY_CRVSTUFF }.
ON_Curve* ReadWrappedLegacyCurve(ON_BinaryArchive& file) {
  ON_ReadChunkGuard crv = BeginLegacyStuff(file, TCODE_LEGACY_CRV);
  if (!crv.IsOpen()) return nullptr;
  std::unique_ptr<ON_Curve> curve;
  bool rc = true;
  ON_ReadChunkGuard stuff = BeginLegacyStuff(file, TCODE_LEGACY_CRVSTUFF);
  if (stuff.IsOpen()) {
    curve.reset(ON_ReadV1LegacyCurveStuff(file));
    if (!stuff.End()) rc = false;
  }
  if (!crv.End()) rc = false;
  // If either chunk failed to end, the curve is freed with the unique_ptr instead of being
  // returned.
  return rc ? curve.release() : nullptr;
}
}  // namespace

bool ON_Brep::ReadV1_LegacyTrimStuff(ON_BinaryArchive& file, ON_BrepLoop& loop) {
  const int li = loop.m_loop_index;
  char c = 0;
  if (!file.ReadChar(&c)) return false;
  // The low bits of c describe the trim. 1 means that its edge curve is stored here, 2 marks a
  // seam and 4 another mate, so c = 3 is a seam trim that brings its edge and c = 4 a mated trim
  // that must get its edge from its partner.
  const bool bHasEdge = (c % 2) != 0;
  const bool bHasMate = (c & 6) != 0;
  const bool bIsSeam = (c & 2) != 0;
  int revedge = 0, gcon = 0, mono = 0;
  double tol_3d = 0.0, tol_2d = 0.0;
  if (!file.ReadInt(&revedge) || !file.ReadInt(&gcon) || !file.ReadInt(&mono) || !file.ReadDouble(&tol_3d) ||
      !file.ReadDouble(&tol_2d))
    return false;
  std::unique_ptr<ON_Curve> curve2d(ReadWrappedLegacyCurve(file));
  if (!curve2d) return false;
  // From here the brep owns the 2d curve, so a later failure in this method leaves it to be freed
  // with the brep.
  const int c2i = AddTrimCurve(curve2d.release());
  int ti = -1;
  if (bHasEdge) {
    std::unique_ptr<ON_Curve> curve3d(ReadWrappedLegacyCurve(file));
    if (!curve3d) return false;
    const int c3i = AddEdgeCurve(curve3d.release());
    ON_BrepEdge& edge = NewEdge(c3i);
    ti = NewTrim(edge, revedge != 0, m_L[li], c2i).m_trim_index;
  } else {
    // A seam or mated trim that lands here has m_ei = -1 until GlueLegacyTrims gives it the
    // partner's edge; a singular trim keeps -1.
    ti = NewTrim(revedge != 0, m_L[li], c2i).m_trim_index;
  }
  ON_BrepTrim& trim = m_T[ti];
  trim.m__legacy_2d_tol = tol_2d;
  trim.m__legacy_3d_tol = tol_3d;
  // Packs two bytes: gcon = 1 and mono = 2 give 0x0201.
  trim.m__legacy_flags = (gcon & 0xFF) | ((mono & 0xFF) << 8);
  // Seam is tested before mated because the seam bit also sets bHasMate. GlueLegacyTrims selects
  // trims by these types, so they must be set before it runs.
  if (bIsSeam)
    trim.m_type = ON_BrepTrim::seam;
  else if (bHasMate)
    trim.m_type = ON_BrepTrim::mated;
  else if (bHasEdge)
    trim.m_type = ON_BrepTrim::boundary;
  else
    trim.m_type = ON_BrepTrim::singular;
  return true;
}

bool ON_Brep::ReadV1_LegacyLoopStuff(ON_BinaryArchive& file, ON_BrepFace& face) {
  int tedge_count = 0, btype = 0;
  if (!file.ReadInt(&tedge_count) || tedge_count < 1 || !file.CountFits(tedge_count, 16)) return false;
  if (!file.ReadInt(&btype) || btype < -1 || btype > 1) return false;
  double pspace_box[4];
  if (!file.ReadDouble(4, pspace_box)) return false;
  const ON_BrepLoop::TYPE type =
      btype == -1 ? ON_BrepLoop::slit : (btype == 0 ? ON_BrepLoop::outer : ON_BrepLoop::inner);
  // The index is kept rather than the reference, and the loop is looked up again for each trim.
  const int li = NewLoop(type, face).m_loop_index;
  for (int k = 0; k < tedge_count; ++k) {
    ON_ReadChunkGuard trm = BeginLegacyStuff(file, TCODE_LEGACY_TRM);
    if (!trm.IsOpen()) return false;
    ON_ReadChunkGuard stuff = BeginLegacyStuff(file, TCODE_LEGACY_TRMSTUFF);
    bool rc = stuff.IsOpen();
    if (rc) {
      rc = ReadV1_LegacyTrimStuff(file, m_L[li]);
      if (!stuff.End()) rc = false;
    }
    // The inner chunk is ended first, then this one, and both before a failure is returned, so the
    // chunks close in nesting order.
    if (!trm.End()) rc = false;
    if (!rc) return false;
  }
  return true;
}

void ON_Brep::GlueLegacyTrims(int first_trim, int count, const std::vector<short>& glue, ON_BrepTrim::TYPE type) {
  // glue[] pairs the trims of the given type (in order) that share an edge.
  std::vector<int> trims;
  // Starts at first_trim so that trims of faces read earlier are not counted; glue[] numbers only
  // the trims collected here.
  for (int ti = first_trim; ti < m_T.Count() && int(trims.size()) < count; ++ti)
    if (m_T[ti].m_type == type) trims.push_back(ti);
  // With fewer trims than pairs, the numbers in glue[] cannot be matched reliably, so no trim is
  // joined.
  if (int(trims.size()) != count) return;
  for (int k = 0; k < count; ++k) {
    const int other = glue[size_t(k)];
    if (other < 0 || other >= count) continue;
    ON_BrepTrim& t0 = m_T[trims[size_t(k)]];
    ON_BrepTrim& t1 = m_T[trims[size_t(other)]];
    // Acts only when exactly one of the two has an edge. Say glue = {1, 0} stands for trims 4 and
    // 7, and trim 4 has edge 2: at k = 0 trim 7 takes edge 2 and joins its trim list, and at k = 1
    // both have edges, so nothing is added twice.
    if (t0.m_ei == -1 && t1.m_ei >= 0) {
      t0.m_ei = t1.m_ei;
      m_E[t1.m_ei].m_ti.Append(t0.m_trim_index);
    } else if (t1.m_ei == -1 && t0.m_ei >= 0) {
      t1.m_ei = t0.m_ei;
      m_E[t0.m_ei].m_ti.Append(t1.m_trim_index);
    }
  }
}

bool ON_Brep::ReadV1_LegacyFaceStuff(ON_BinaryArchive& file) {
  const int first_trim = m_T.Count();
  int flipnorm = 0, ftype = 0, bndcnt = 0, twincnt = 0;
  if (!file.ReadInt(&flipnorm) || flipnorm < 0 || flipnorm > 1) return false;
  if (!file.ReadInt(&ftype) || !file.ReadInt(&bndcnt)) return false;
  // The lowest bit says whether there is an outer boundary and the rest is the number of
  // boundaries: 5 means an outer boundary and 2 boundaries to read.
  const bool bHasOuter = (bndcnt % 2) != 0;
  bndcnt /= 2;
  if (bndcnt < 0 || !file.CountFits(bndcnt, 8)) return false;
  double box[6];
  if (!file.ReadDouble(6, box)) return false;
  if (!file.ReadInt(&twincnt) || !file.CountFits(twincnt, 2)) return false;
  std::vector<short> glue(size_t(twincnt > 0 ? twincnt : 0));
  if (twincnt > 0 && !file.ReadShort(size_t(twincnt), glue.data())) return false;

  // Surface: TCODE_LEGACY_SRF { TCODE_LEGACY_SRFSTUFF }.
  std::unique_ptr<ON_NurbsSurface> surface;
  bool rc = false;
  {
    ON_ReadChunkGuard srf = BeginLegacyStuff(file, TCODE_LEGACY_SRF);
    if (!srf.IsOpen()) return false;
    ON_ReadChunkGuard stuff = BeginLegacyStuff(file, TCODE_LEGACY_SRFSTUFF);
    rc = stuff.IsOpen();
    if (rc) {
      surface.reset(ON_ReadV1LegacySurfaceStuff(file));
      if (!stuff.End()) rc = false;
    }
    if (!srf.End()) rc = false;
  }
  // Nothing has been added to the brep yet, so a surface that was read is freed by its unique_ptr.
  if (!rc || !surface) return false;
  const int si = AddSurface(surface.release());
  const int fi = NewFace(si).m_face_index;
  m_F[fi].m_bRev = flipnorm != 0;
  if (!bHasOuter) return false;  // every Rhino 1 face has its outer boundary first
  for (int bi = 0; bi < bndcnt; ++bi) {
    ON_ReadChunkGuard bnd = BeginLegacyStuff(file, TCODE_LEGACY_BND);
    if (!bnd.IsOpen()) return false;
    ON_ReadChunkGuard stuff = BeginLegacyStuff(file, TCODE_LEGACY_BNDSTUFF);
    rc = stuff.IsOpen();
    if (rc) {
      rc = ReadV1_LegacyLoopStuff(file, m_F[fi]);
      if (!stuff.End()) rc = false;
    }
    if (!bnd.End()) rc = false;
    if (!rc) return false;
  }
  // Must wait until all boundaries are read, as the pairs number the seam trims of the whole face.
  if (twincnt > 0) GlueLegacyTrims(first_trim, twincnt, glue, ON_BrepTrim::seam);
  return true;
}

// Reads the faces one after another into this brep, then joins them along shared edges. A single
// bad face fails the shell, and zero faces return true, which ON_ReadV1LegacyShellStuff then turns
// into nullptr.
bool ON_Brep::ReadV1_LegacyShellStuff(ON_BinaryArchive& file) {
  const int first_trim = m_T.Count();
  int outer = 0, facecnt = 0, twincnt = 0;
  if (!file.ReadInt(&outer) || !file.ReadInt(&facecnt) || !file.CountFits(facecnt, 16)) return false;
  ON_3dPoint bmin, bmax;
  if (!file.ReadPoint(bmin) || !file.ReadPoint(bmax)) return false;
  if (!file.ReadInt(&twincnt) || !file.CountFits(twincnt, 2)) return false;
  std::vector<short> glue(size_t(twincnt > 0 ? twincnt : 0));
  if (twincnt > 0 && !file.ReadShort(size_t(twincnt), glue.data())) return false;
  for (int fi = 0; fi < facecnt; ++fi) {
    ON_ReadChunkGuard fac = BeginLegacyStuff(file, TCODE_LEGACY_FAC);
    if (!fac.IsOpen()) return false;
    ON_ReadChunkGuard stuff = BeginLegacyStuff(file, TCODE_LEGACY_FACSTUFF);
    bool rc = stuff.IsOpen();
    if (rc) {
      rc = ReadV1_LegacyFaceStuff(file);
      if (!stuff.End()) rc = false;
    }
    if (!fac.End()) rc = false;
    if (!rc) return false;
  }
  // Mated trims belong to different faces, so they can be paired only now. Seams were already
  // joined face by face.
  if (twincnt > 0) GlueLegacyTrims(first_trim, twincnt, glue, ON_BrepTrim::mated);
  return true;
}

bool ON_Brep::ReadOld200(ON_BinaryArchive& file, int minor_version) {
  int face_count = 0, edge_count = 0, loop_count = 0, trim_count = 0, outer_flag = 0;
  bool rc =
      file.ReadInt(&face_count) && file.ReadInt(&edge_count) && file.ReadInt(&loop_count) && file.ReadInt(&trim_count);
  if (!rc || face_count < 1 || edge_count < 1 || loop_count < 1 || trim_count < 1) return false;
  if (!file.CountFits(face_count, 16) || !file.CountFits(edge_count, 16) || !file.CountFits(loop_count, 16) ||
      !file.CountFits(trim_count, 16))
    return false;
  rc = file.ReadInt(&outer_flag) && file.ReadPoint(m_bbox.m_min) && file.ReadPoint(m_bbox.m_max);

  // 2d curves (one per trim), 3d curves (one per edge): polycurves stored inline.
  for (int pass = 0; rc && pass < 2; ++pass) {
    const int n = pass == 0 ? trim_count : edge_count;
    for (int i = 0; rc && i < n; ++i) {
      auto curve = std::make_unique<ON_PolyCurve>();
      rc = curve->Read(file);
      if (rc) {
        ON_Curve* c = Simplify(std::move(curve));
        if (pass == 0)
          m_C2.Append(c);
        else
          m_C3.Append(c);
      }
    }
  }
  const int c2_count = m_C2.Count();
  const int c3_count = m_C3.Count();
  // Edge i uses 3d curve i, which is why the edge numbers in the trim records below are checked
  // against c3_count.
  for (int i = 0; rc && i < c3_count; ++i) NewEdge(i);
  for (int i = 0; rc && i < face_count; ++i) {
    auto surface = std::make_unique<ON_NurbsSurface>();
    rc = surface->Read(file);
    if (rc) m_S.Append(surface.release());
  }

  std::vector<int> twin_of;
  for (int fi = 0; rc && fi < face_count; ++fi) {
    // The surfaces were stored one per face in the same order, so the face number is also the
    // surface index.
    const int face_index = NewFace(fi).m_face_index;
    int legacy = 0, bRev = 0, ftype = 0, loops = 0;
    rc = file.ReadInt(&legacy) && file.ReadInt(&legacy) && file.ReadInt(&bRev) && file.ReadInt(&ftype);
    m_F[face_index].m_bRev = bRev != 0;
    if (rc) rc = file.ReadPoint(m_F[face_index].m_bbox.m_min) && file.ReadPoint(m_F[face_index].m_bbox.m_max);
    if (rc) rc = file.ReadInt(&loops);
    if (rc && (loops < 1 || !file.CountFits(loops, 8))) rc = false;
    for (int k = 0; rc && k < loops; ++k) {
      int btype = 0, trims = 0;
      double box2d[4];
      rc = file.ReadInt(&legacy) && file.ReadInt(&btype) && file.ReadDouble(4, box2d) && file.ReadInt(&trims);
      if (rc && (trims < 1 || !file.CountFits(trims, 8))) rc = false;
      if (!rc) break;
      const ON_BrepLoop::TYPE type = btype == 0    ? ON_BrepLoop::outer
                                     : btype == 1  ? ON_BrepLoop::inner
                                     : btype == -1 ? ON_BrepLoop::slit
                                                   : ON_BrepLoop::unknown;
      const int li = NewLoop(type, m_F[face_index]).m_loop_index;
      for (int j = 0; rc && j < trims; ++j) {
        // Trims use the 2d curves in order of appearance, so the next trim index is also its curve
        // index. More trims than curves means bad data.
        const int ti = m_T.Count();
        if (ti >= c2_count) {
          rc = false;
          break;
        }
        ON_BrepTrim& trim = NewTrim(false, m_L[li], ti);
        int twin = -1, ei = -1, rev3d = 0, gcon = 0, mono = 0;
        char managed = 0;
        rc = file.ReadInt(&legacy) && file.ReadInt(&twin) && file.ReadChar(&managed) && file.ReadInt(&ei);
        // An edge number out of range is an error only for a managed trim; otherwise the trim is
        // left without an edge and may take its twin's below.
        if (rc && (ei < 0 || ei >= c3_count)) {
          ei = -1;
          if (managed) rc = false;
        }
        trim.m_ei = ei;
        if (rc) rc = file.ReadInt(&rev3d) && file.ReadInt(&gcon) && file.ReadInt(&mono);
        trim.m_bRev3d = rev3d != 0;
        if (rc) rc = file.ReadDouble(&trim.m__legacy_3d_tol) && file.ReadDouble(&trim.m__legacy_2d_tol);
        // Pushed once per trim, so twin_of[ti] belongs to m_T[ti].
        twin_of.push_back(twin);
      }
    }
  }
  if (!rc) {
    Destroy();
    return false;
  }
  // Trims without an edge take their twin's.
  for (int ti = 0; ti < m_T.Count() && ti < int(twin_of.size()); ++ti) {
    const int twin = twin_of[size_t(ti)];
    if (m_T[ti].m_ei < 0 && twin >= 0 && twin < m_T.Count() && m_T[twin].m_ei >= 0) m_T[ti].m_ei = m_T[twin].m_ei;
  }
  // The edges' trim lists are built after the twins are settled, so that adopted edges count too
  // and each trim is listed once.
  for (int ti = 0; ti < m_T.Count(); ++ti)
    if (m_T[ti].m_ei >= 0) m_E[m_T[ti].m_ei].m_ti.Append(ti);
  ReconnectProxies();
  // The trim records hold no type, so types are set here, once the edges' trim lists are complete.
  SetTrimTypeFlags();
  FinishLegacyRead();

  // Render meshes, then (minor version 1) analysis meshes; trouble here keeps the brep.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && minor_version < 1) break;
    const ON::mesh_type type = pass == 0 ? ON::render_mesh : ON::analysis_mesh;
    bool ok = true;
    for (int fi = 0; ok && fi < m_F.Count(); ++fi) {
      char flag = 0;
      ok = file.ReadChar(&flag);
      if (!ok || !flag) continue;
      ON_Object* obj = nullptr;
      ok = file.ReadObject(&obj) == 1;
      std::unique_ptr<ON_Object> holder(obj);
      if (ON_Mesh* mesh = ON_Mesh::Cast(obj)) {
        holder.release();
        m_F[fi].SetMesh(type, mesh);
      }
    }
    // After a failed read the archive position is unknown. All meshes of this type are dropped,
    // the analysis pass is not tried, and the method still returns true.
    if (!ok) {
      for (int fi = 0; fi < m_F.Count(); ++fi) m_F[fi].DestroyMesh(type);
      break;
    }
  }
  // The stored flag alone is not believed: the brep must also pass IsSolid() as rebuilt.
  if (outer_flag == 1 && IsSolid()) m_is_solid = 1;
  return true;
}

void ON_Brep::FinishLegacyRead() {
  // Comes first because trims and edges made from file data need their curves before the steps
  // below can evaluate them.
  ReconnectProxies();
  SetVertices();
  SetTrimIsoFlags();
  SetTrimTypeFlags(true);
  SetTolsFromLegacyValues();
  SetTrimBoundingBoxes(true);
  // Leaves the box unset, discarding the one read from the file, so that Write for example
  // computes it from the geometry.
  m_bbox = ON_BoundingBox();
}

ON_Brep* ON_ReadV1LegacyShellStuff(ON_BinaryArchive& archive) {
  auto brep = std::make_unique<ON_Brep>();
  // On failure or with no faces, the unique_ptr frees the brep together with the curves and
  // surfaces already added to it.
  if (!brep->ReadV1_LegacyShellStuff(archive) || brep->m_F.Count() < 1) return nullptr;
  brep->FinishLegacyRead();
  return brep.release();
}

// Same path for a lone trimmed surface, with no shell around it to supply mated pairs: a mated
// trim without its own edge stays without one.
ON_Brep* ON_ReadV1LegacyFaceStuff(ON_BinaryArchive& archive) {
  auto brep = std::make_unique<ON_Brep>();
  if (!brep->ReadV1_LegacyFaceStuff(archive) || brep->m_F.Count() < 1) return nullptr;
  brep->FinishLegacyRead();
  return brep.release();
}
