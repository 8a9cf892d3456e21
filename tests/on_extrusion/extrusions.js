// Lists the extrusions of 3DM files as rhino3dm reads them, as one JSON
// document, for the ON_Extrusion comparison test.
// Usage: node extrusions.js file...
'use strict';
const fs = require('fs');
const path = require('path');

const rhino3dmDir = process.env.VEL_RHINO3DM || path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm');
const pt = (p) => (p ? [p[0], p[1], p[2]] : null);
const box = (b) => (b ? { min: pt(b.min), max: pt(b.max) } : null);

function brepInfo(b) {
  if (!b) return null;
  const list = (x) => (typeof x === 'function' ? x.call(b) : x);
  return { faces: list(b.faces).count, edges: list(b.edges).count, solid: b.isSolid, bbox: box(b.getBoundingBox()) };
}

function meshInfo(m) {
  if (!m) return null;
  return { vertices: m.vertices().count, faces: m.faces().count };
}

require(rhino3dmDir)().then((rhino) => {
  const out = { files: [] };
  for (const file of process.argv.slice(2)) {
    const doc = rhino.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file)));
    const entry = { file, extrusions: [] };
    if (!doc) { entry.error = 'unreadable'; out.files.push(entry); continue; }
    const objects = doc.objects();
    for (let i = 0; i < objects.count; ++i) {
      const g = objects.get(i).geometry();
      if (!g || g.constructor.name !== 'Extrusion') continue;
      const e = {
        index: i,
        profiles: g.profileCount,
        capCount: g.capCount,
        isSolid: g.isSolid,
        pathStart: pt(g.pathStart),
        pathEnd: pt(g.pathEnd),
        bbox: box(g.getBoundingBox()),
      };
      try { e.brep = brepInfo(g.toBrep(false)); } catch (err) { e.brep = null; }
      try { e.brepSmooth = brepInfo(g.toBrep(true)); } catch (err) { e.brepSmooth = null; }
      try { e.renderMesh = meshInfo(g.getMesh(rhino.MeshType.Render)); } catch (err) { e.renderMesh = null; }
      entry.extrusions.push(e);
    }
    out.files.push(entry);
  }
  process.stdout.write(JSON.stringify(out));
});
