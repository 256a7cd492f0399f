// identity.js - the page's reading against pictool's, file by file: the same
// exit status and message, the same warning, the same SVG to the byte, and
// the info panel's counts and ending as `pictool info` gives them.
//
//   node identity.js PICTOOL MODULE_DIR FILE...
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { picRead } = require('../../web/pic_api.js');

const [pictool, moduleDir, ...files] = process.argv.slice(2);

function run(args) {
  const r = spawnSync(pictool, args, { maxBuffer: 1 << 28 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString() };
}

// `pictool info`'s "key: value" lines.
function infoOf(file) {
  const out = {};
  for (const line of run(['info', file]).stdout.toString().split('\n')) {
    const at = line.indexOf(': ');
    if (at > 0) out[line.slice(0, at)] = line.slice(at + 2);
  }
  return out;
}

async function main() {
  const create = require(path.resolve(moduleDir, 'pic.js'));
  const Module = await create({
    wasmBinary: fs.readFileSync(path.join(moduleDir, 'pic.wasm')),
  });
  const faults = [];
  let converted = 0, refused = 0;
  for (const file of files) {
    const fault = (what) => faults.push(`${file}: ${what}`);
    const web = picRead(Module, fs.readFileSync(file));
    const native = run(['convert', file, '-']);
    if (web.status !== native.status) {
      fault(`status ${web.status}, pictool ${native.status} (${native.stderr.trim()})`);
      continue;
    }
    if (web.status !== 0) {
      refused++;
      if (!web.message || !native.stderr.includes(`: ${web.message}`)) {
        fault(`message "${web.message}", pictool said "${native.stderr.trim()}"`);
      }
      continue;
    }
    converted++;
    if (!Buffer.from(web.svg, 'utf8').equals(native.stdout)) {
      fault('the SVG differs from pictool\'s');
    }
    const warned = native.stderr.includes('warning: ');
    if (warned !== Boolean(web.warning) ||
        (warned && !native.stderr.includes(`warning: ${web.warning}\n`))) {
      fault(`warning "${web.warning}", pictool said "${native.stderr.trim()}"`);
    }
    const info = infoOf(file);
    const want = { lines: web.info.lines, polygons: web.info.polygons,
      texts: web.info.texts, ended: web.info.ending.text };
    for (const [key, value] of Object.entries(want)) {
      if (info[key] !== String(value)) {
        fault(`${key} "${value}", pictool info "${info[key]}"`);
      }
    }
  }
  for (const f of faults) console.error(f);
  console.log(`${files.length} files: ${converted} converted alike, ` +
    `${refused} refused alike, ${faults.length} differences`);
  process.exit(faults.length === 0 && files.length > 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
