// Lists the point and line objects of 3DM files as rhino3dm reads them, in
// object-table order: "OBJ <kind> <layer name> <colour source> <r> <g> <b> <x y z ...>"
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
    const layers = model.layers();
    const objects = model.objects();
    for (let i = 0; i < objects.count; ++i) {
      const o = objects.get(i);
      const g = o.geometry();
      const a = o.attributes();
      const layer = a.layerIndex >= 0 && a.layerIndex < layers.count ? layers.get(a.layerIndex).name : '?';
      const c = a.objectColor;
      let kind = g ? g.constructor.name : 'null';
      let coords = [];
      if (kind === 'Point') { kind = 'point'; coords = g.location; }
      else if (kind === 'LineCurve') { kind = 'line'; coords = [...g.pointAtStart, ...g.pointAtEnd]; }
      lines.push(['OBJ', kind, layer, a.colorSource.value, c.r, c.g, c.b, ...coords].join('\t'));
    }
  }
  process.stdout.write(lines.join('\n') + '\n');
});
