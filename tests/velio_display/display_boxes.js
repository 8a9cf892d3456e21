// Lists the objects of 3DM files as rhino3dm reads them, with boxes of every
// brep, surface and extrusion for the display mesh comparisons: rhino3dm's own
// box (from control points for breps: it encloses the object), the box of
// points sampled densely on the edges (inside the object's tight box), and for
// surfaces and single untrimmed faces the box of a dense grid on the surface
// (the tight box, up to the sampling).
// Usage: node display_boxes.js file...   (one JSON array, one entry a file)
'use strict';
const fs = require('fs');
const path = require('path');

const rhinoModule = process.env.VEL_RHINO3DM || path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm');

const kSurfaces = ['Brep', 'Extrusion', 'NurbsSurface', 'PlaneSurface', 'RevSurface', 'SumSurface', 'Surface'];

const flatBox = (b) => [b.min[0], b.min[1], b.min[2], b.max[0], b.max[1], b.max[2]];

function grow(box, p) {
  for (let k = 0; k < 3; ++k) {
    box[k] = Math.min(box[k], p[k]);
    box[k + 3] = Math.max(box[k + 3], p[k]);
  }
}
const empty = () => [Infinity, Infinity, Infinity, -Infinity, -Infinity, -Infinity];

function surfaceBox(srf, n) {
  const box = empty();
  const du = srf.domain(0), dv = srf.domain(1);
  for (let i = 0; i <= n; ++i)
    for (let j = 0; j <= n; ++j)
      grow(box, srf.pointAt(du[0] + (du[1] - du[0]) * i / n, dv[0] + (dv[1] - dv[0]) * j / n));
  return box;
}

function edgeBox(brep, n) {
  const box = empty();
  const edges = brep.edges();
  for (let e = 0; e < edges.count; ++e) {
    const c = edges.get(e);
    const d = c.domain;
    for (let i = 0; i <= n; ++i) grow(box, c.pointAt(d[0] + (d[1] - d[0]) * i / n));
  }
  return edges.count ? box : null;
}

function describeBrep(item, brep) {
  item.edgeBox = edgeBox(brep, 64);
  if (brep.isSurface && brep.faces().count === 1) item.tight = surfaceBox(brep.faces().get(0), 120);
}

require(rhinoModule)().then((rhino) => {
  const out = [];
  for (const file of process.argv.slice(2)) {
    const entry = { file, objects: [] };
    const doc = rhino.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file)));
    if (!doc) {
      entry.error = 'unreadable';
      out.push(entry);
      continue;
    }
    const objects = doc.objects();
    for (let i = 0; i < objects.count; ++i) {
      const o = objects.get(i);
      const g = o.geometry();
      const cls = g.constructor.name;
      const item = { cls };
      if (kSurfaces.includes(cls)) {
        item.box = flatBox(g.getBoundingBox(true));
        if (cls === 'Brep') {
          describeBrep(item, g);
        } else if (cls === 'Extrusion') {
          const b = g.toBrep(false);
          if (b) {
            describeBrep(item, b);
            b.delete();
          }
        } else {
          item.tight = surfaceBox(g, 120);
        }
      }
      entry.objects.push(item);
      g.delete();
      o.delete();
    }
    out.push(entry);
    doc.delete();
  }
  process.stdout.write(JSON.stringify(out));
});
