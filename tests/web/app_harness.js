// app_harness.js - what the app's browser checks share: a server of the
// site that can hold pic.wasm back and can be stopped, Debian's Chromium and
// Firefox ESR launched through puppeteer-core (Firefox over WebDriver BiDi)
// with the Liberation fonts of testkit/fonts.sh,
// the page's downloads caught as they leave it, axe-core, and a watch of the
// pauses of the page's thread.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const chromium = require('./chromium');

const FIREFOX = '/usr/bin/firefox-esr';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves `dir` on 127.0.0.1; `server.holdWasm` ms of delay before pic.wasm.
async function serve(dir) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) || 'index.html';
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const send = () => {
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache' });
      response.end(fs.readFileSync(file));
    };
    if (name === 'pic.wasm' && server.holdWasm) setTimeout(send, server.holdWasm);
    else send();
  });
  server.holdWasm = 0;
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.stop = () => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  return server;
}

// The Liberation font set of testkit/fonts.sh, written once below WORK:
// both browsers draw with it, and so does pictool when its PNG is compared.
let fontSet = null;
function fonts(work) {
  fontSet = fontSet || chromium.fonts(work, 'liberation');
  return fontSet;
}

// Either browser with the font set, and a home, profile, caches and D-Bus
// address of its own below WORK, so that nothing of the machine's but the
// browser and the named font files reaches it. PREFS are Firefox's.
async function launch(name, work, prefs = {}) {
  if (name !== 'firefox') return chromium.launch(work, fonts(work));
  const home = fs.mkdtempSync(path.join(work, 'firefox-'));
  const env = {
    ...fonts(work).env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_DATA_HOME: path.join(home, 'data'),
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(home, 'no-bus')}`,
  };
  fs.mkdirSync(path.join(home, 'profile'));
  return require('puppeteer-core').launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX,
    headless: true, userDataDir: path.join(home, 'profile'), env, extraPrefsFirefox: prefs,
    defaultViewport: { width: 1280, height: 900 },
  });
}

// Why the browsers or the packages are missing, or null.
function missing(browsers) {
  const why = chromium.missing();
  if (why) return why;
  if (browsers.includes('firefox') && !fs.existsSync(FIREFOX)) return `no ${FIREFOX}: install firefox-esr`;
  for (const p of ['axe-core', 'esbuild', 'typescript', 'vite']) {
    try {
      require.resolve(`${p}/package.json`);
    } catch {
      return `no ${p}: npm ci --prefix tests/web`;
    }
  }
  return null;
}

// Page-side helpers, installed in the page before its scripts run: the
// downloads caught as their links are followed (their blobs read back by
// download()), and the pauses of the page's thread, from a timer that ticks
// every 10 ms and, where the browser has them, the long tasks.
function installWatch() {
  window.caught = [];
  document.addEventListener('click', (e) => {
    const a = e.target.closest && e.target.closest('a[download]');
    if (!a) return;
    e.preventDefault();
    window.caught.push({ name: a.download, href: a.href });
  }, true);
  const w = (window.pauses = { gap: 0, longTask: 0, last: 0, on: false });
  const tick = () => {
    const now = performance.now();
    if (w.on && w.last) w.gap = Math.max(w.gap, now - w.last - 10);
    w.last = now;
    setTimeout(tick, 10);
  };
  tick();
  w.hasLongTasks = (PerformanceObserver.supportedEntryTypes || []).includes('longtask');
  if (w.hasLongTasks) {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (w.on) w.longTask = Math.max(w.longTask, e.duration);
    }).observe({ type: 'longtask' });
  }
}

async function open(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  // Leaving the page with pictures open asks first: the checks say yes.
  page.dialogs = [];
  page.on('dialog', (d) => {
    page.dialogs.push(d.type());
    d.accept().catch(() => {});
  });
  await page.evaluateOnNewDocument(installWatch);
  if (url) await page.goto(url, { waitUntil: 'load' });
  return page;
}

async function waitReady(page, timeout = 30000) {
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout });
}

async function waitIdle(page, timeout = 60000) {
  await page.waitForFunction(() => document.body.dataset.idle === 'true', { timeout });
}

// The `index`th download caught, once it has come: its name and bytes.
async function download(page, index, timeout = 60000) {
  await page.waitForFunction((i) => window.caught.length > i, { timeout }, index);
  const { name, base64 } = await page.evaluate(async (i) => {
    const { name, href } = window.caught[i];
    const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
    let s = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      s += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return { name, base64: btoa(s) };
  }, index);
  return { name, bytes: Buffer.from(base64, 'base64') };
}

let AXE = null;

// axe-core's violations on the page as it stands, one line each. It is run
// by the driver, so the page's policy, which runs no script of another
// origin, does not stand in its way.
async function axe(page) {
  AXE = AXE || fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) {
    await page.evaluate(`${AXE}\n;0`);
  }
  const violations = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return violations;
}

module.exports = { serve, fonts, launch, missing, open, waitReady, waitIdle, download, axe };
