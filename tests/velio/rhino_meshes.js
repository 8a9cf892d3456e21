// Lists the mesh objects of 3DM files as rhino3dm reads them, in object-table
// order, one line a mesh: "MESH <vertices> <faces> <x> <y> <z>" (first vertex),
// after a "FILE <path> <ok>" line per file.
'use strict';
const fs = require('fs');
const path = require('path');

require(path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm'))().then((rh) => {
  const lines = [];
  for (const file of process.argv.slice(2)) {
    let model = null;
    try { model = rh.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file))); } catch (e) { model = null; }
    lines.push(`FILE\t${file}\t${model ? 1 : 0}`);
    if (!model) continue;
    const objects = model.objects();
    for (let i = 0; i < objects.count; ++i) {
      const g = objects.get(i).geometry();
      if (!g || g.constructor.name !== 'Mesh') continue;
      const v = g.vertices();
      const p = v.count ? v.get(0) : [0, 0, 0];
      lines.push(`MESH\t${v.count}\t${g.faces().count}\t${p[0]}\t${p[1]}\t${p[2]}`);
    }
  }
  process.stdout.write(lines.join('\n') + '\n');
});
