// Prints the layers, block definitions and properties rhino3dm reads from
// each 3DM file given, one record per line, for CorpusReferenceTests.
// Text is printed as decimal code points so no escaping is needed.
'use strict';
const fs = require('fs');
const path = require('path');

function loadRhino() {
  const candidates = [process.env.VEL_RHINO3DM, path.join(__dirname, '..', '..', 'node_modules', 'rhino3dm')]
    .filter(Boolean);
  for (const c of candidates) {
    try { return require(c); } catch (e) { /* next */ }
  }
  return null;
}

const codes = (s) => Array.from(s || '').map((c) => c.codePointAt(0)).join(',') || '-';

function main() {
  const rh = loadRhino();
  if (!rh) { console.log('NORHINO'); return; }
  rh().then((r) => {
    for (const file of process.argv.slice(2)) {
      console.log('F\t' + file);
      let f = null;
      try { f = r.File3dm.fromByteArray(new Uint8Array(fs.readFileSync(file))); } catch (e) { f = null; }
      if (!f) { console.log('X'); continue; }
      const L = f.layers();
      for (let i = 0; i < L.count; ++i) {
        const l = L.get(i);
        console.log(['L', codes(l.name), l.color.r, l.color.g, l.color.b, l.id].join('\t'));
      }
      const I = f.instanceDefinitions();
      for (let i = 0; i < I.count; ++i) {
        const d = I.get(i);
        const members = d.getObjectIds ? d.getObjectIds() : [];
        console.log(['D', codes(d.name), d.id, members.join(',') || '-'].join('\t'));
      }
      console.log(['P', codes(f.createdBy), f.revision, codes(f.applicationName)].join('\t'));
    }
  });
}
main();
