// screenshots.js - the docs' pictures of the app, in Debian's Chromium with
// the Liberation fonts of testkit/fonts.sh:
// the large view of bar.pic over the gallery in the light and the dark
// theme, and the gallery at a phone's width.
//
//   node screenshots.js SITE OUTDIR FILE...
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./app_harness.js');

const [site, out, ...files] = process.argv.slice(2);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rorar-shots-'));
  const server = await h.serve(path.resolve(site));
  const browser = await h.launch('chromium', work);
  try {
    const page = await h.open(browser, server.url);
    await h.waitReady(page);
    await (await page.$('#files')).uploadFile(...files);
    await h.waitIdle(page);
    await page.waitForFunction(() => [...document.querySelectorAll('#gallery button')]
      .every((b) => b.dataset.drawn));
    const view = async (file) => {
      await page.evaluate(() => document.querySelector('#gallery button[data-name="bar.pic"]').click());
      await page.waitForFunction(() => document.getElementById('stage').dataset.drawn === 'true');
      await page.screenshot({ path: path.join(out, file) });
      await page.keyboard.press('Escape');
    };
    await view('web.png');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await view('web-dark.png');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
    await page.screenshot({ path: path.join(out, 'web-phone.png') });
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
