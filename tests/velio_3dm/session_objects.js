// Lists the objects of 3DM files as rhino3dm reads them, with what the Vel3DM
// read session and session converters should give for each: class, mesh
// vertices, point locations, line ends, polyline points, control points, and
// the NURBS form of every curve evaluated at five parameters.
// Usage: node session_objects.js file...   (one JSON array, one entry a file)
'use strict';
const fs = require('fs');
const path = require('path');

const rhinoModule = process.env.VEL_RHINO3DM || path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm');

const flat = (points) => {
  const out = [];
  for (const p of points) out.push(p[0], p[1], p[2]);
  return out;
};

function nurbsForm(curve, name) {
  const n = name === 'NurbsCurve' ? curve : curve.toNurbsCurve();
  if (!n) return null;
  const d = n.domain;
  const at = [];
  for (const s of [0, 0.25, 0.5, 0.75, 1]) at.push(n.pointAt(d[0] + s * (d[1] - d[0])));
  const form = { degree: n.degree, cvCount: n.points().count, domain: [d[0], d[1]], at: flat(at) };
  if (n !== curve) n.delete();
  return form;
}

function describe(g) {
  const name = g.constructor.name;
  const o = { cls: name };
  switch (name) {
    case 'Mesh': {
      const v = g.vertices();
      o.faces = g.faces().count;
      const pts = [];
      for (let i = 0; i < v.count; ++i) pts.push(v.get(i));
      o.points = flat(pts);
      break;
    }
    case 'Point': o.points = flat([g.location]); break;
    case 'PointCloud': o.points = flat(g.count ? g.getPoints() : []); break;
    case 'LineCurve': o.points = flat([g.pointAtStart, g.pointAtEnd]); break;
    case 'PolylineCurve': {
      const pts = [];
      for (let i = 0; i < g.pointCount; ++i) pts.push(g.point(i));
      o.points = flat(pts);
      break;
    }
    case 'NurbsCurve': {
      const p = g.points();
      o.cvs = [];
      for (let i = 0; i < p.count; ++i) o.cvs.push(...Array.from(p.get(i)));
      break;
    }
    case 'ArcCurve': o.radius = g.radius; o.angle = g.angleRadians; break;
    case 'Brep': o.faces = g.faces().count; o.edges = g.edges().count; break;
    default: break;
  }
  if (['LineCurve', 'ArcCurve', 'PolylineCurve', 'NurbsCurve', 'PolyCurve'].includes(name)) {
    o.degree = g.degree;
    o.nurbs = nurbsForm(g, name);
  }
  return o;
}

require(rhinoModule)().then((rh) => {
  const out = [];
  for (const file of process.argv.slice(2)) {
    const entry = { file, ok: false, objects: [] };
    let model = null;
    try { model = rh.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file))); } catch (e) { model = null; }
    if (model) {
      entry.ok = true;
      entry.archiveVersion = model.archiveVersion;
      const objects = model.objects();
      for (let i = 0; i < objects.count; ++i) {
        const object = objects.get(i);
        const g = object.geometry();
        const a = object.attributes();
        const o = g ? describe(g) : { cls: 'null' };
        o.layer = a.layerIndex;
        o.mode = a.mode && a.mode.value;
        entry.objects.push(o);
      }
      model.delete();
    }
    out.push(entry);
  }
  process.stdout.write(JSON.stringify(out) + '\n');
});
