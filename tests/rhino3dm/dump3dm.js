// Reads 3DM files with rhino3dm and prints one JSON document describing them,
// so C++ tests can compare our reader with the reference one.
// Usage: node dump3dm.js [--full] [--bench N] file...
//   --full   every mesh vertex, point cloud point and curve control point is listed
//   --bench  read every file N times and report timings instead of contents
'use strict';
const fs = require('fs');
const path = require('path');

function loadRhino() {
  const candidates = [
    process.env.VEL_RHINO3DM,
    path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm'),
  ].filter(Boolean);
  for (const c of candidates) {
    try { return require(c); } catch (e) { /* next */ }
  }
  throw new Error('rhino3dm not found');
}

const args = process.argv.slice(2);
let full = false, bench = 0;
const files = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--full') full = true;
  else if (args[i] === '--bench') bench = parseInt(args[++i], 10);
  else files.push(args[i]);
}

const pt = (p) => (p ? [p[0], p[1], p[2]] : null);
const col = (c) => (c ? [c.r, c.g, c.b, c.a] : null);

function meshInfo(m) {
  const v = m.vertices(), f = m.faces();
  const info = {
    vertices: v.count, faces: f.count, quads: f.quadCount,
    normals: m.normals().count, colors: m.vertexColors().count,
    first: v.count ? pt(v.get(0)) : null, last: v.count ? pt(v.get(v.count - 1)) : null,
  };
  if (full) {
    info.all = [];
    for (let i = 0; i < v.count; ++i) info.all.push(pt(v.get(i)));
    info.faceList = [];
    for (let i = 0; i < f.count; ++i) info.faceList.push(Array.from(f.get(i)));
  }
  return info;
}

function curveInfo(c, name) {
  const info = { degree: c.degree, start: pt(c.pointAtStart), end: pt(c.pointAtEnd), domain: c.domain };
  if (name === 'NurbsCurve') {
    const p = c.points();
    info.cvs = p.count; info.order = c.order; info.rational = c.isRational;
    if (full) { info.all = []; for (let i = 0; i < p.count; ++i) info.all.push(Array.from(p.get(i))); }
  } else if (name === 'PolylineCurve') {
    info.points = c.pointCount;
    if (full) { info.all = []; for (let i = 0; i < c.pointCount; ++i) info.all.push(pt(c.point(i))); }
  } else if (name === 'ArcCurve') {
    info.radius = c.radius; info.angle = c.angleRadians;
  }
  return info;
}

function geometryInfo(g, rh) {
  const name = g.constructor.name;
  const info = { cls: name };
  try {
    switch (name) {
      case 'Mesh': Object.assign(info, meshInfo(g)); break;
      case 'Point': info.location = pt(g.location); break;
      case 'PointCloud': {
        info.count = g.count;
        if (g.count) {
          const pts = g.getPoints ? g.getPoints() : null;
          if (pts) { info.first = pt(pts[0]); info.last = pt(pts[pts.length - 1]); if (full) info.all = pts.map(pt); }
        }
        break;
      }
      case 'LineCurve': case 'PolylineCurve': case 'ArcCurve': case 'NurbsCurve': case 'PolyCurve':
        Object.assign(info, curveInfo(g, name)); break;
      case 'NurbsSurface': info.orderU = g.orderU; info.orderV = g.orderV;
        info.cvU = g.points().countU; info.cvV = g.points().countV; break;
      case 'Brep': {
        info.faceCount = g.faces().count; info.edgeCount = g.edges().count;
        info.vertexCount = g.vertices ? g.vertices().count : undefined;
        let rm = 0, mv = 0;
        for (let i = 0; i < g.faces().count; ++i) {
          const m = g.faces().get(i).getMesh(rh.MeshType.Render);
          if (m) { ++rm; mv += m.vertices().count; }
        }
        info.renderMeshes = rm; info.renderMeshVertices = mv;
        break;
      }
      case 'TextDot': info.point = pt(g.point); info.text = g.text; break;
      case 'Text': case 'Leader': case 'Dimension': case 'LinearDimension': case 'AngularDimension':
      case 'RadialDimension': case 'OrdinateDimension': case 'Centermark':
        info.text = g.plainText; break;
      case 'Light': info.location = pt(g.location); info.style = g.lightStyle && g.lightStyle.value; break;
      default: break;
    }
  } catch (e) { info.error = String(e); }
  return info;
}

function dumpFile(rh, file) {
  const out = { file, ok: false };
  let f;
  try {
    f = rh.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file)));
  } catch (e) { out.error = String(e); return out; }
  if (!f) { out.error = 'unreadable'; return out; }
  out.ok = true;
  out.archiveVersion = f.archiveVersion;
  out.applicationName = f.applicationName;
  out.revision = f.revision;
  out.createdBy = f.createdBy;
  out.layers = [];
  const L = f.layers();
  for (let i = 0; i < L.count; ++i) {
    const l = L.get(i);
    out.layers.push({ name: l.name, color: col(l.color), id: l.id, index: l.index });
  }
  const I = f.instanceDefinitions();
  out.idefs = [];
  for (let i = 0; i < I.count; ++i) {
    const d = I.get(i);
    out.idefs.push({ name: d.name, id: d.id, members: d.getObjectIds ? d.getObjectIds() : [] });
  }
  out.objects = [];
  out.countByClass = {};
  const O = f.objects();
  for (let i = 0; i < O.count; ++i) {
    const o = O.get(i);
    const g = o.geometry();
    const a = o.attributes();
    const info = g ? geometryInfo(g, rh) : { cls: 'null' };
    info.id = a.id; info.layer = a.layerIndex; info.mode = a.mode && a.mode.value;
    info.colorSource = a.colorSource && a.colorSource.value; info.color = col(a.objectColor);
    info.url = a.url; info.name = a.name;
    out.countByClass[info.cls] = (out.countByClass[info.cls] || 0) + 1;
    out.objects.push(info);
  }
  f.delete && f.delete();
  return out;
}

loadRhino()().then((rh) => {
  if (bench > 0) {
    const res = [];
    for (const file of files) {
      const bytes = new Uint8Array(fs.readFileSync(file));
      let meshes = 0;
      const t0 = process.hrtime.bigint();
      for (let r = 0; r < bench; ++r) {
        const f = rh.File3dm.fromByteArray(bytes);
        const O = f.objects();
        meshes = 0;
        for (let i = 0; i < O.count; ++i) {
          const g = O.get(i).geometry();
          if (g && g.constructor.name === 'Mesh') { ++meshes; g.delete(); }
        }
        f.delete();
      }
      const sec = Number(process.hrtime.bigint() - t0) / 1e9 / bench;
      res.push({ file, bytes: bytes.length, meshes, seconds: sec });
    }
    process.stdout.write(JSON.stringify(res) + '\n');
    return;
  }
  const res = files.map((f) => dumpFile(rh, f));
  process.stdout.write(JSON.stringify(res) + '\n');
});
