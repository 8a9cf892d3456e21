// Lists the extrusions of 3DM files as rhino3dm reads them, as one JSON
// document, for the ON_Extrusion comparison test.
// Usage: node extrusions.js file...
//        node extrusions.js --make DIR   writes files of versions 5 to 8 with
//        extrusions and stored render meshes into DIR, then lists those files.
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

// A small quad-and-triangle mesh standing for a render mesh.
function smallMesh(rhino, n) {
  const m = new rhino.Mesh();
  for (let i = 0; i < n; ++i) m.vertices().add(i, i % 2, 0);
  for (let i = 0; i + 3 < n; i += 2) m.faces().addQuadFace(i, i + 1, i + 3, i + 2);
  m.faces().addTriFace(0, 1, 2);
  return m;
}

// Extrusions rhino3dm makes itself: a capped cylinder and a capped box with a
// round hole (both with render meshes), and an open arc without one.
function makeFiles(rhino, dir) {
  const files = [];
  for (const version of [5, 6, 7, 8]) {
    const doc = new rhino.File3dm();
    const cyl = rhino.Extrusion.create(new rhino.Circle(3).toNurbsCurve(), 5, true);
    cyl.setMesh(smallMesh(rhino, 6), rhino.MeshType.Render);
    doc.objects().add(cyl, null);
    const rect = rhino.NurbsCurve.create(false, 1, [[0, 0, 0], [4, 0, 0], [4, 3, 0], [0, 3, 0], [0, 0, 0]]);
    const box = rhino.Extrusion.create(rect, 2, true);
    const hole = new rhino.Circle([2, 1.5, 0], 0.5).toNurbsCurve();
    hole.reverse();
    box.addInnerProfile(hole);
    box.setMesh(smallMesh(rhino, 8), rhino.MeshType.Render);
    doc.objects().add(box, null);
    const arc = new rhino.Arc(new rhino.Circle(2), Math.PI).toNurbsCurve();
    doc.objects().add(rhino.Extrusion.create(arc, -4, false), null);
    const opts = new rhino.File3dmWriteOptions();
    opts.version = version;
    const file = path.join(dir, 'extrusions_v' + version + '.3dm');
    fs.writeFileSync(file, Buffer.from(doc.toByteArrayOptions(opts)));
    files.push(file);
  }
  return files;
}

require(rhino3dmDir)().then((rhino) => {
  let files = process.argv.slice(2);
  if (files[0] === '--make') files = makeFiles(rhino, files[1]);
  const out = { files: [] };
  for (const file of files) {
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
