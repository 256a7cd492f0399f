// web_draw.js - the page's drawing of big pictures in Chromium and Firefox
// ESR against pictool's PNG of the same size: for each picture, the time
// the drawing worker took for a PNG WIDTH pixels wide (its drawing and its
// PNG encoding, as the worker measures them) against the whole `pictool
// convert --width WIDTH` (reading, drawing and writing the PNG), the best of
// RUNS each; and the large view's first drawing. Run by `scripts/web.sh
// bench-draw`; a benchmark, never a test.
//
//   node web_draw.js SITE PICTOOL WORK WIDTH RUNS FILE.pic...
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('../tests/web/app_harness.js');

const [site, pictool, work, width, runs, ...files] = process.argv.slice(2);

function pictoolMs(file, fontEnv) {
  let best = Infinity;
  for (let i = 0; i < Number(runs); i++) {
    const out = path.join(work, 'bench.png');
    const started = process.hrtime.bigint();
    const r = spawnSync(pictool, ['convert', '--width', width, file, out], { env: fontEnv });
    if (r.status !== 0) throw new Error(`pictool: ${r.stderr}`);
    best = Math.min(best, Number(process.hrtime.bigint() - started) / 1e6);
  }
  return best;
}

async function pageMs(browser, server, file) {
  const page = await h.open(browser, server.url);
  try {
    await h.waitReady(page);
    const input = await page.$('#files');
    await input.uploadFile(file);
    await h.waitIdle(page, 300000);
    const name = path.basename(file);
    await page.evaluate((n) => document.querySelector(`#gallery button[data-name="${n}"]`).click(), name);
    await page.waitForFunction(() => document.getElementById('stage').dataset.drawn === 'true',
      { timeout: 300000 });
    const view = Number(await page.$eval('#stage', (s) => s.dataset.drawMs));
    let best = Infinity;
    await page.$eval('#png-width', (i, w) => { i.value = w; }, width);
    for (let i = 0; i < Number(runs); i++) {
      await page.$eval('#png-form', (f) => { delete f.dataset.drawMs; });
      await page.click('#download-png');
      await page.waitForFunction(() => document.getElementById('png-form').dataset.drawMs !== undefined,
        { timeout: 300000 });
      best = Math.min(best, Number(await page.$eval('#png-form', (f) => f.dataset.drawMs)));
    }
    return { view, png: best };
  } finally {
    await page.close();
  }
}

async function main() {
  const server = await h.serve(path.resolve(site));
  const fontEnv = h.fonts(work).env;
  const rows = [];
  try {
    const native = new Map(files.map((f) => [f, pictoolMs(f, fontEnv)]));
    for (const name of ['chromium', 'firefox']) {
      const browser = await h.launch(name, work);
      try {
        for (const file of files) {
          const { view, png } = await pageMs(browser, server, file);
          const p = native.get(file);
          rows.push(`${name.padEnd(9)} ${path.basename(file).padEnd(18)} ${String(Math.round(p)).padStart(8)}` +
            ` ${String(png).padStart(8)} ${(png / p).toFixed(2).padStart(6)} ${String(view).padStart(8)}`);
          console.log(rows[rows.length - 1]);
        }
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.stop();
  }
}

console.log(`browser   picture             pictool   page   ratio     view   (ms; PNG ${width} wide)`);
main().catch((e) => {
  console.error(e);
  process.exit(1);
});
