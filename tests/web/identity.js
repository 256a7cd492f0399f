// identity.js - the page's reading against pictool's, file by file: the same
// outcome and message (but for an empty file and one shorter than the
// header, which the page names in words of its own), the same warning, the
// same SVG to the byte when it is asked for, the same counts in the shape
// list as in the facts, and the info panel's facts as `pictool info --json`
// gives them, with the ending in `pictool info`'s words; the chart's
// data, its description and its CSV as `pictool data` gives them; and the
// sizes the page takes from the module as pictool's PNG has them.
//
//   node identity.js PICTOOL MODULE_DIR FILE...
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { picRead, picPixels } = require('../../web/pic_api.js');
const { openShapeList } = require('../../web/shape_list.js');

const [pictool, moduleDir, ...files] = process.argv.slice(2);

function run(args) {
  const r = spawnSync(pictool, args, { maxBuffer: 1 << 28 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString() };
}

// `pictool info`'s "ended: " line.
function endedOf(file) {
  const line = run(['info', file]).stdout.toString().split('\n')
    .find((l) => l.startsWith('ended: '));
  return line && line.slice('ended: '.length);
}

// The width and height of pictool's PNG of `file` made with `args`.
function pngSize(file, args) {
  const png = run(['convert', '--format', 'png', ...args, file, '-']).stdout;
  return png.length >= 24 ? [png.readUInt32BE(16), png.readUInt32BE(20)] : null;
}

// The members of `pictool info --json` that the page tells.
const SHARED = ['schema', 'verdict', 'size', 'signature', 'format', 'pronom',
  'counts', 'bounds', 'ending'];

async function main() {
  const create = require(path.resolve(moduleDir, 'pic.js'));
  const Module = await create({
    wasmBinary: fs.readFileSync(path.join(moduleDir, 'pic.wasm')),
  });
  const faults = [];
  let converted = 0, refused = 0;
  for (const file of files) {
    const fault = (what) => faults.push(`${file}: ${what}`);
    const bytes = fs.readFileSync(file);
    const web = picRead(Module, bytes, { svg: true });
    const drawn = picRead(Module, bytes);
    const native = run(['convert', file, '-']);
    const json = JSON.parse(run(['info', '--json', file]).stdout.toString());
    for (const key of SHARED) {
      if (JSON.stringify(web.info[key]) !== JSON.stringify(json[key])) {
        fault(`info ${key} ${JSON.stringify(web.info[key])}, pictool ${JSON.stringify(json[key])}`);
      }
    }
    if ((web.info.error === null) !== (json.error === null) ||
        (json.error !== null && !json.error.startsWith(web.info.error))) {
      fault(`info error "${web.info.error}", pictool "${json.error}"`);
    }
    if (web.status !== native.status) {
      fault(`status ${web.status}, pictool ${native.status} (${native.stderr.trim()})`);
      continue;
    }
    if (drawn.ok !== web.ok || drawn.error !== web.error) {
      fault(`the shape list's reading ${drawn.ok} "${drawn.error}", the SVG's ${web.ok} "${web.error}"`);
    }
    if (web.status !== 0) {
      refused++;
      const own = bytes.length === 0 ? 'the file is empty'
        : bytes.length < 17 ? 'too short to be a PIC file' : null;
      if (own ? web.error !== own : !web.error || !native.stderr.includes(`: ${web.error}`)) {
        fault(`message "${web.error}", pictool said "${native.stderr.trim()}"`);
      }
      continue;
    }
    const list = openShapeList(drawn.shapes);
    const kinds = [0, 0, 0];
    for (const op of list.ops) kinds[op & 3]++;
    const { lines, polygons, texts } = web.info.counts;
    if (String(kinds) !== String([lines, polygons, texts])) {
      fault(`shape list of ${kinds} lines, polygons and texts; info counts ${[lines, polygons, texts]}`);
    }
    converted++;
    if (web.info.ended !== endedOf(file)) {
      fault(`ended "${web.info.ended}", pictool info "${endedOf(file)}"`);
    }
    if (!Buffer.from(web.svg, 'utf8').equals(native.stdout)) {
      fault('the SVG differs from pictool\'s');
    }
    const natural = pngSize(file, []);
    if (String(drawn.pixels) !== String(natural)) {
      fault(`the page's size ${drawn.pixels}, pictool's PNG ${natural}`);
    }
    const wide = picPixels(Module, [list.width, list.height], 701);
    if (String(wide) !== String(pngSize(file, ['--width', '701']))) {
      fault(`701 wide the page's PNG is ${wide}, pictool's ${pngSize(file, ['--width', '701'])}`);
    }
    const data = run(['data', file]);
    const want = data.status === 0 ? JSON.stringify(JSON.parse(data.stdout.toString())) : 'null';
    if (JSON.stringify(drawn.data) !== want) {
      fault(`data ${JSON.stringify(drawn.data)}, pictool data ${want}`);
    }
    const csv = data.status === 0 ? run(['data', '--format', 'csv', file]).stdout.toString() : '';
    if (drawn.dataCsv !== csv) {
      fault(`CSV "${drawn.dataCsv}", pictool data "${csv}"`);
    }
    const warned = native.stderr.includes('warning: ');
    if (warned !== Boolean(web.warning) ||
        (warned && !native.stderr.includes(`warning: ${web.warning}\n`))) {
      fault(`warning "${web.warning}", pictool said "${native.stderr.trim()}"`);
    }
  }
  for (const f of faults) console.error(f);
  console.log(`${files.length} files: ${converted} converted alike, ` +
    `${refused} refused alike, ${faults.length} differences`);
  process.exit(faults.length === 0 && files.length > 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
