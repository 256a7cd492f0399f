// render_test.js - headless Chromium draws the SVG of every picture given,
// and its screenshot must match pictool's cairo PNG of the same size: at
// most 3.5% of the pixels may differ by more than 64 in any colour channel
// (glyph rasterising and anti-aliasing differ between the two; a misplaced
// shape or text, or another font, differs far more).
//
// Twice, each time with both drawing from one font set of testkit/fonts.sh:
// the fonts that the outputs name first (fonts-liberation), and a machine
// without them, where the outputs' alternatives must fall back alike (to
// the DejaVu faces). No other font of the machine takes part.
//
//   node render_test.js PICTOOL PNGDIFF FILE.pic...
//
// Exit status 77 when Chromium or puppeteer-core is missing.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const chromium = require('./chromium');

const WIDTH = 800;
const [pictool, pngdiff, ...pictures] = process.argv.slice(2);

// What fontconfig gives for PATTERN with the font set.
function familyOf(fontSet, pattern) {
  return spawnSync('fc-match', ['-f', '%{family[0]}', pattern], { env: fontSet.env, encoding: 'utf8' })
    .stdout;
}

// The fonts are what the pass says they are.
function checkSet(fontSet) {
  const serif = familyOf(fontSet, 'Liberation Serif');
  const liberation = fontSet.set === 'liberation';
  if ((serif === 'Liberation Serif') !== liberation) {
    throw new Error(`${fontSet.set}: fontconfig gives ${serif || 'nothing'} for Liberation Serif`);
  }
  return liberation ? 'with Liberation' : `without Liberation (${familyOf(fontSet, 'serif')})`;
}

function run(command, args, env) {
  const r = spawnSync(command, args, { env, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

async function pass(work, setName) {
  const fontSet = chromium.fonts(work, setName);
  const label = checkSet(fontSet);
  const dir = fs.mkdtempSync(path.join(work, `${setName}-`));
  const browser = await chromium.launch(work, fontSet);
  let failed = 0;
  try {
    for (const pic of pictures) {
      const name = path.basename(pic, '.pic');
      const svg = path.join(dir, `${name}.svg`);
      const png = path.join(dir, `${name}.png`);
      const shot = path.join(dir, `${name}-browser.png`);
      run(pictool, ['convert', pic, svg], fontSet.env);
      run(pictool, ['convert', '--width', String(WIDTH), pic, png], fontSet.env);
      const height = fs.readFileSync(png).readUInt32BE(20);
      await chromium.svgToPng(browser, svg, shot, WIDTH, height);
      const r = spawnSync(pngdiff, [png, shot, '64', '3.5'], { encoding: 'utf8' });
      process.stdout.write(`${name}, ${label}: ${r.stdout}${r.stderr}`);
      if (r.status !== 0) failed++;
    }
  } finally {
    await browser.close();
  }
  return failed;
}

async function main() {
  const why = chromium.missing();
  if (why) {
    console.log(`skipped: ${why}`);
    process.exit(77);
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rorar-render-'));
  let failed = 0;
  try {
    for (const set of ['liberation', 'fallback']) failed += await pass(work, set);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(failed === 0 ? 'browser check passed' : `${failed} pictures differ`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
