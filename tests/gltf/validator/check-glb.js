// Runs the glTF validator over every .glb under a folder: any error or warning fails, and so does a folder
// without a single mesh (a check that saw nothing proves nothing).
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function meshesUnder(dir) {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap((e) => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) return meshesUnder(p);
    return e.name.endsWith('.glb') ? [p] : [];
  });
}

async function main() {
  const root = process.argv[2];
  const files = meshesUnder(root).sort();
  if (files.length === 0) throw new Error(`no .glb under ${root}`);
  let failed = 0;
  for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)));
    const {numErrors, numWarnings, messages} = report.issues;
    if (numErrors + numWarnings === 0) continue;
    failed++;
    console.log(`${path.relative(root, file)}: ${numErrors} errors, ${numWarnings} warnings`);
    for (const m of messages.slice(0, 5)) console.log(`  ${m.code} at ${m.pointer || '-'}: ${m.message}`);
  }
  console.log(`${files.length} meshes checked, ${failed} with problems`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(e.message);
  process.exitCode = 1;
});
