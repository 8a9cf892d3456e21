// rhino3dm's view of 3DM files, for the program tests. One line a file:
//   node peers.js read FILE...   FILE <path> <ok> <objects> <meshes> <triangles> <points> <curves>
//                                <breps> <breps not valid> <solid breps>
//   node peers.js info JSONL     every line of velio info --json parsed; for 3DM files the
//                                counts compared with rhino3dm's: CMP <path> <what> <ours> <rhino3dm>;
//                                IGES: TYPES <path> <type>=<entries>,...; the others:
//                                INFO <path> <format> <meshes> <triangles> <points>
'use strict';
const fs = require('fs');
const path = require('path');
const rhino3dm = require(path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm'));

const curveClasses = new Set(['LineCurve', 'PolylineCurve', 'ArcCurve', 'NurbsCurve', 'PolyCurve']);

function counts(rh, file) {
  let model = null;
  try { model = rh.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file))); } catch (e) { model = null; }
  if (!model) return null;
  const c = { objects: 0, meshes: 0, triangles: 0, points: 0, curves: 0, breps: 0, invalid: 0, solids: 0 };
  const objects = model.objects();
  for (let i = 0; i < objects.count; ++i) {
    const g = objects.get(i).geometry();
    ++c.objects;
    if (!g) continue;
    const name = g.constructor.name;
    if (name === 'Mesh') { ++c.meshes; c.triangles += g.faces().count + g.faces().quadCount; }
    else if (name === 'Point') ++c.points;
    else if (name === 'PointCloud') c.points += g.count;
    else if (curveClasses.has(name)) ++c.curves;
    else if (name === 'Brep') {
      ++c.breps;
      if (!g.isValid) ++c.invalid;
      if (g.isSolid) ++c.solids;
    }
  }
  return c;
}

rhino3dm().then((rh) => {
  const [mode, ...args] = process.argv.slice(2);
  const out = [];
  if (mode === 'read') {
    for (const file of args) {
      const c = counts(rh, file);
      out.push(c ? ['FILE', file, 1, c.objects, c.meshes, c.triangles, c.points, c.curves, c.breps, c.invalid,
                    c.solids].join('\t')
                 : ['FILE', file, 0].join('\t'));
    }
  } else if (mode === 'info') {
    for (const line of fs.readFileSync(args[0], 'utf8').split('\n')) {
      if (!line.trim()) continue;
      let info;
      try { info = JSON.parse(line); } catch (e) { out.push(['BADJSON', line.slice(0, 200)].join('\t')); continue; }
      if (info.format === 'iges') {
        const types = Object.entries(info['entity types']).map(([t, n]) => `${t}=${n}`).join(',');
        out.push(['TYPES', info.file, types].join('\t'));
        continue;
      }
      if (info.format !== '3dm') {
        out.push(['INFO', info.file, info.format, info.meshes ?? 0, info.triangles ?? 0, info.points ?? 0].join('\t'));
        continue;
      }
      const c = counts(rh, info.file);
      if (!c) { out.push(['CMP', info.file, 'readable', 1, 0].join('\t')); continue; }
      // rhino3dm lists lights with the objects; classes we do not read are counted apart.
      out.push(['CMP', info.file, 'objects', info.objects + info.lights + (info['not read'] ?? 0), c.objects].join('\t'));
      out.push(['CMP', info.file, 'meshes', info['mesh objects'], c.meshes].join('\t'));
      out.push(['CMP', info.file, 'triangles', info.triangles, c.triangles].join('\t'));
      out.push(['CMP', info.file, 'layers', info.layers.length, model_layers(rh, info.file)].join('\t'));
    }
  }
  process.stdout.write(out.join('\n') + '\n');
});

function model_layers(rh, file) {
  const model = rh.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file)));
  return model.layers().count;
}
