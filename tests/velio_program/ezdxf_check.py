"""ezdxf's view of DXF files, for the program tests. One line a file:
FILE <path> <audit errors> <entity counts as TYPE=N,...> <3DFACE+polyface faces>"""
import sys
from collections import Counter

from ezdxf import recover

for path in sys.argv[1:]:
    try:
        doc, auditor = recover.readfile(path)
    except Exception as e:  # noqa: BLE001 - report whatever made the file unreadable
        print(f"FILE\t{path}\tunreadable: {e}")
        continue
    msp = doc.modelspace()
    types = Counter(e.dxftype() for e in msp)
    faces = types.get("3DFACE", 0)
    for e in msp.query("POLYLINE"):
        if e.is_poly_face_mesh:
            faces += sum(1 for _ in e.faces())
    counts = ",".join(f"{k}={v}" for k, v in sorted(types.items()))
    print(f"FILE\t{path}\t{len(auditor.errors)}\t{counts}\t{faces}")
