#!/usr/bin/python3
"""What ezdxf reads from DXF files: one line per fact, tab separated.

  FILE   path
  AUDIT  number of errors  number of fixes  first error message
  STRICT ok | error text          (ezdxf.readfile, the strict reader)
  E      type  layer  colour  numbers...

Numbers per type (points in world coordinates unless said):
  POINT     x y z
  LINE      start, end
  CIRCLE    centre, radius, extrusion
  ARC       radius, start angle, end angle, extrusion, start point, end point,
            point at the middle angle
  3DFACE    the four corners
  POLYLINE  polyline: 0, closed flag, vertex count, vertices
            polyface: 1, vertex count, face count, then per face its corner
            count and corners
"""
import sys

import ezdxf
from ezdxf import recover


def numbers(*values):
    out = []
    for v in values:
        if isinstance(v, (int, float)):
            out.append(repr(float(v)))
        else:
            out.extend(repr(float(c)) for c in v)
    return " ".join(out)


def describe(e):
    t = e.dxftype()
    if t == "POINT":
        return numbers(e.dxf.location)
    if t == "LINE":
        return numbers(e.dxf.start, e.dxf.end)
    if t == "CIRCLE":
        return numbers(e.ocs().to_wcs(e.dxf.center), e.dxf.radius, e.dxf.extrusion)
    if t == "ARC":
        start, end = e.dxf.start_angle, e.dxf.end_angle
        if end < start:
            end += 360.0
        mid = list(e.vertices([(start + end) / 2.0]))[0]
        return numbers(e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle, e.dxf.extrusion, e.start_point,
                       e.end_point, mid)
    if t == "3DFACE":
        return numbers(e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3)
    if t == "POLYLINE":
        if e.is_poly_face_mesh:
            vertices = [v for v in e.vertices if v.is_poly_face_mesh_vertex]
            faces = list(e.faces())
            values = [1, len(vertices), len(faces)]
            for face in faces:
                corners = [v.dxf.location for v in face if v.is_poly_face_mesh_vertex]
                values.append(len(corners))
                values.extend(corners)
            return numbers(*values)
        points = list(e.points())
        return numbers(0, 1 if e.is_closed else 0, len(points), *points)
    return ""


def main(paths):
    for path in paths:
        print("FILE\t" + path)
        doc, auditor = recover.readfile(path)
        first = auditor.errors[0].message if auditor.errors else ""
        print("AUDIT\t%d\t%d\t%s" % (len(auditor.errors), len(auditor.fixes), first))
        try:
            ezdxf.readfile(path)
            print("STRICT\tok")
        except Exception as ex:  # the reason is what the test reports
            print("STRICT\t%s: %s" % (type(ex).__name__, str(ex).replace("\n", " ")))
        for e in doc.modelspace():
            print("E\t%s\t%s\t%d\t%s" % (e.dxftype(), e.dxf.layer, e.dxf.color, describe(e)))


if __name__ == "__main__":
    main(sys.argv[1:])
