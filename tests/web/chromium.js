// chromium.js - Debian's Chromium, headless, for the checks that compare
// what it draws: started through puppeteer-core (which never fetches a
// browser) with a font set of testkit/fonts.sh and a home, profile and
// caches of its own, so that nothing of the machine's but the browser and
// the named font files reaches the drawing.
//
//   const chromium = require('./chromium');
//   const fonts = chromium.fonts(work, 'liberation');   // or 'fallback'
//   const browser = await chromium.launch(work, fonts);
//   await chromium.svgToPng(browser, 'chart.svg', 'chart.png', 800, 600);
//   await browser.close();
//
// fonts() gives { conf, env }: the configuration file and the environment
// that points fontconfig at it, for the programs whose drawing is compared
// with Chromium's (pictool, say) to run with the same fonts.
//
// As a command, for a shell check:
//   node chromium.js WORK SET WIDTH HEIGHT IN.svg OUT.png [IN.svg OUT.png]...
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const EXECUTABLE = '/usr/bin/chromium';
const FONTS_SH = path.join(__dirname, '..', '..', 'testkit', 'fonts.sh');

// The font set SET ('liberation' or 'fallback') written below WORK.
function fonts(work, set) {
  const dir = path.join(work, `fonts-${set}`);
  const r = spawnSync('bash', ['-c', 'source "$0" && hermetic_fonts "$1" "$2"', FONTS_SH, dir, set],
    { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`fonts.sh ${set}: ${r.stderr}`);
  const conf = path.join(dir, 'fonts.conf');
  return { set, conf, env: { ...process.env, FONTCONFIG_FILE: conf } };
}

// Whether the browser and puppeteer-core are there; if not, why not.
function missing() {
  if (!fs.existsSync(EXECUTABLE)) return `no ${EXECUTABLE}: install chromium`;
  try {
    require.resolve('puppeteer-core');
  } catch (e) {
    return 'no puppeteer-core: npm ci --prefix tests/web';
  }
  return null;
}

// A headless Chromium drawing with FONTS (from fonts()), its home, profile
// and caches in a fresh folder below WORK, and no D-Bus session of the
// machine's. VIEWPORT is puppeteer's defaultViewport.
async function launch(work, fontSet, viewport = { width: 1280, height: 900 }) {
  const puppeteer = require('puppeteer-core');
  const home = fs.mkdtempSync(path.join(work, 'chromium-'));
  const env = {
    ...fontSet.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_DATA_HOME: path.join(home, 'data'),
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(home, 'no-bus')}`,
  };
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--hide-scrollbars', `--user-data-dir=${path.join(home, 'profile')}`];
  if (process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: EXECUTABLE, headless: true, args, env,
    defaultViewport: viewport });
}

// SVG drawn by BROWSER as an image of WIDTH by HEIGHT CSS pixels on white,
// screenshot into PNG.
async function svgToPng(browser, svg, png, width, height) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width, height });
    const html = '<!DOCTYPE html><html><body style="margin:0;overflow:hidden;background:#fff">' +
      `<img src="${encodeURI('file://' + path.resolve(svg))}" ` +
      `style="display:block;width:${width}px;height:${height}px"></body></html>`;
    const pageFile = path.join(path.dirname(path.resolve(png)), `${path.basename(png)}.html`);
    fs.writeFileSync(pageFile, html);
    await page.goto(`file://${pageFile}`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.images[0].complete);
    await page.screenshot({ path: png, clip: { x: 0, y: 0, width, height } });
  } finally {
    await page.close();
  }
}

module.exports = { fonts, missing, launch, svgToPng };

if (require.main === module) {
  (async () => {
    const [work, set, width, height, ...pairs] = process.argv.slice(2);
    if (!work || !set || pairs.length === 0 || pairs.length % 2 !== 0) {
      console.error('usage: node chromium.js WORK SET WIDTH HEIGHT IN.svg OUT.png...');
      process.exit(4);
    }
    const browser = await launch(work, fonts(work, set));
    try {
      for (let i = 0; i < pairs.length; i += 2) {
        await svgToPng(browser, pairs[i], pairs[i + 1], Number(width), Number(height));
      }
    } finally {
      await browser.close();
    }
  })().catch((e) => { console.error(e); process.exit(1); });
}
