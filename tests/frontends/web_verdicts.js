// web_verdicts.js - each file read by the web module under Node, as the
// page reads it: one line for each, the file, the status, the message and
// the warning, separated by '|'.
//
//   node web_verdicts.js MODULE_DIR FILE...
'use strict';
const fs = require('fs');
const path = require('path');
const { picRead } = require('../../web/pic_api.js');

async function main() {
  const [moduleDir, ...files] = process.argv.slice(2);
  const create = require(path.resolve(moduleDir, 'pic.js'));
  const Module = await create({
    wasmBinary: fs.readFileSync(path.join(moduleDir, 'pic.wasm')),
  });
  for (const file of files) {
    const r = picRead(Module, fs.readFileSync(file));
    console.log([file, r.status, r.ok ? '' : r.error, r.warning || ''].join('|'));
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
