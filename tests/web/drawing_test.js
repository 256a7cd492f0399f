// drawing_test.js - the page's drawing against pictool's PNG: each picture's
// shape list (written by the native build of the module's writer) drawn by
// web/draw.js onto a canvas in headless Chromium, at pictool's size for
// --width 800, must match pictool's cairo PNG: at most 3.5% of the pixels
// may differ by more than 64 in any colour channel (glyph rasterising and
// anti-aliasing differ between the two; a misplaced shape or text, another
// font or a lost alignment differs far more). Both draw with the Liberation
// set of testkit/fonts.sh alone. Each picture is drawn a second time moved
// by whole pixels in two slices, as the large view redraws only what a pan
// uncovers, and must come out the same.
//
//   node drawing_test.js PICTOOL PNGDIFF SHAPE_LIST_OF FILE.pic...
//
// Exit status 77 when Chromium or puppeteer-core is missing.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const chromium = require('./chromium');

const WIDTH = 800;
const WEB = path.join(__dirname, '..', '..', 'web');
const [pictool, pngdiff, shapeListOf, ...pictures] = process.argv.slice(2);

function run(command, args, env) {
  const r = spawnSync(command, args, { env, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.stderr}`);
}

// In the page: the list drawn whole, and again from a canvas moved by
// (dx, dy) with only the uncovered strips drawn; both as PNG data URLs.
async function drawInPage(page, base64, width, height) {
  return page.evaluate(async (b64, w, h) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const list = openShapeList(bytes.buffer);
    const view = { width: w, height: h, ax: w / list.width, ay: h / list.height, e: 0, f: 0 };
    const whole = document.createElement('canvas');
    whole.width = w;
    whole.height = h;
    // Slices of no time at all: every 1024 shapes the drawing gives the
    // thread back, as it does for a big picture.
    await drawShapeList(whole.getContext('2d'), list, view, { sliceMs: 1e-9 });
    const dx = 37, dy = -23;
    const before = document.createElement('canvas');
    before.width = w;
    before.height = h;
    await drawShapeList(before.getContext('2d'), list, { ...view, e: -dx, f: -dy });
    const moved = document.createElement('canvas');
    moved.width = w;
    moved.height = h;
    const ctx = moved.getContext('2d');
    ctx.drawImage(before, dx, dy);
    await drawShapeList(ctx, list, { ...view, clip: [0, 0, dx, h] });
    await drawShapeList(ctx, list, { ...view, clip: [0, h + dy, w, h] });
    return [whole.toDataURL('image/png'), moved.toDataURL('image/png')];
  }, base64, width, height);
}

async function main() {
  const why = chromium.missing();
  if (why) {
    console.log(`skipped: ${why}`);
    process.exit(77);
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rorar-drawing-'));
  const fontSet = chromium.fonts(work, 'liberation');
  const browser = await chromium.launch(work, fontSet);
  let failed = 0;
  try {
    const page = await browser.newPage();
    const html = path.join(work, 'draw.html');
    fs.writeFileSync(html, '<!DOCTYPE html><html><body>' +
      `<script src="${encodeURI('file://' + path.join(WEB, 'shape_list.js'))}"></script>` +
      `<script src="${encodeURI('file://' + path.join(WEB, 'draw.js'))}"></script></body></html>`);
    await page.goto(`file://${html}`, { waitUntil: 'load' });
    for (const pic of pictures) {
      const name = path.basename(pic).replace(/\.pic$/i, '');
      const list = path.join(work, `${name}.shapes`);
      const png = path.join(work, `${name}.png`);
      run(shapeListOf, [pic, list], fontSet.env);
      run(pictool, ['convert', '--width', String(WIDTH), pic, png], fontSet.env);
      const height = fs.readFileSync(png).readUInt32BE(20);
      const shots = await drawInPage(page, fs.readFileSync(list).toString('base64'), WIDTH, height);
      const files = ['page', 'moved'].map((kind, i) => {
        const file = path.join(work, `${name}-${kind}.png`);
        fs.writeFileSync(file, Buffer.from(shots[i].split(',')[1], 'base64'));
        return file;
      });
      const r = spawnSync(pngdiff, [png, files[0], '64', '3.5'], { encoding: 'utf8' });
      process.stdout.write(`${name}: ${r.stdout}${r.stderr}`);
      if (r.status !== 0) failed++;
      const m = spawnSync(pngdiff, [files[0], files[1], '0', '0'], { encoding: 'utf8' });
      if (m.status !== 0) {
        process.stdout.write(`${name}, moved and drawn in strips: ${m.stdout}${m.stderr}`);
        failed++;
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(failed === 0 ? 'drawing check passed' : `${failed} drawings differ`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
