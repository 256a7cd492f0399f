// browser.js - the page in headless Chromium (Debian's, driven by
// puppeteer-core): files fed through the file input, the gallery's SVGs
// against pictool's, the large view's screenshot against the cairo PNG, the
// downloads, the refusal of a file that is not a PIC file, the page kept
// responsive while a 2 MB picture is read, the time limit, the keyboard,
// and every request the page made.
//
//   node browser.js URL PICTOOL PNGDIFF WORKDIR BIG.pic FILE...
//
// With RORAR_WEB_SCREENSHOT=FILE.png it also saves the page with the large
// view of bar.pic open (the README's picture).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const [url, pictool, pngdiff, work, big, ...files] = process.argv.slice(2);
const origin = new URL(url).origin;
const faults = [];
const check = (ok, what) => {
  if (!ok) faults.push(what);
  return ok;
};

function pictoolOut(args) {
  return spawnSync(pictool, args, { maxBuffer: 1 << 28 });
}

// pngdiff's verdict on two PNG files (its line is printed).
function samePng(a, b, what) {
  const r = spawnSync(pngdiff, [a, b, '64', '3.5']);
  process.stdout.write(`${what}: ${r.stdout}`);
  return check(r.status === 0, `${what}: the images differ (${r.stdout}${r.stderr})`);
}

function pngSize(file) {
  const b = fs.readFileSync(file);
  const signature = '89504e470d0a1a0a';
  if (b.subarray(0, 8).toString('hex') !== signature) return null;
  return { width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
}

async function waitIdle(page) {
  await page.waitForFunction(() => document.body.dataset.idle === 'true', { timeout: 60000 });
}

async function waitFile(dir, name) {
  const file = path.join(dir, name);
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return file;
    await new Promise((r) => setTimeout(r, 50));
  }
  return null;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rorar-chromium-'));
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--hide-scrollbars', `--user-data-dir=${profile}`];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 1280, height: 900 },
  });
  try {
    const page = await browser.newPage();
    const requests = [];
    let loaded = false;
    page.on('request', (r) => requests.push({ url: r.url(), afterLoad: loaded }));
    page.on('pageerror', (e) => faults.push(`page error: ${e.message}`));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 30000 });
    loaded = true;

    // Every file at once, and a file of noise.
    const noise = path.join(work, 'noise.pic');
    fs.writeFileSync(noise, Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) & 0xff)));
    const input = await page.$('#files');
    await input.uploadFile(...files, noise);
    await waitIdle(page);
    const shown = await page.$$eval('#gallery button', (bs) => bs.map((b) => b.dataset.name));
    const refused = await page.$$eval('#refused li', (ls) => ls.map((l) => l.textContent));
    let expectShown = 0;
    for (const file of files) {
      const name = path.basename(file);
      const native = pictoolOut(['convert', file, '-']);
      if (native.status !== 0) {
        check(refused.some((t) => t.startsWith(`${name}: `)) && !shown.includes(name),
          `${name}: pictool refuses it, the page did not`);
        continue;
      }
      expectShown++;
      if (!check(shown.includes(name), `${name}: not in the gallery`)) continue;
      const svg = await page.$eval(`#gallery button[data-name="${name}"] img`,
        (img) => fetch(img.src).then((r) => r.text()));
      check(Buffer.from(svg, 'utf8').equals(native.stdout), `${name}: the gallery's SVG is not pictool's`);
    }
    check(shown.length === expectShown, `${shown.length} pictures shown, ${expectShown} expected`);
    check(refused.includes('noise.pic: not a Lotus PIC file') && !shown.includes('noise.pic'),
      `noise.pic not refused as pictool refuses it: ${refused.join(' | ')}`);

    // The large view of a sample: opened from the keyboard, screenshot
    // against the cairo PNG of the same width.
    const sample = files.find((f) => path.basename(f) === 'bar.pic');
    await page.focus('#gallery button[data-name="bar.pic"]');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('viewer').hidden &&
      document.getElementById('large').complete);
    check(await page.evaluate(() => document.activeElement.id) === 'stage', 'the large view did not take the focus');
    const box = await page.$eval('#large', (img) => {
      const r = img.getBoundingClientRect();
      // Page coordinates, as the screenshot's clip takes them.
      return { x: r.left + window.scrollX, y: r.top + window.scrollY, width: r.width };
    });
    const width = Math.round(box.width);
    const cairo = path.join(work, 'bar-cairo.png');
    pictoolOut(['convert', '--width', String(width), sample, cairo]);
    const size = pngSize(cairo);
    const shot = path.join(work, 'bar-view.png');
    await page.screenshot({ path: shot, clip: { x: Math.round(box.x), y: Math.round(box.y),
      width: size.width, height: size.height } });
    samePng(cairo, shot, 'large view against cairo');
    if (process.env.RORAR_WEB_SCREENSHOT) {
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.screenshot({ path: process.env.RORAR_WEB_SCREENSHOT, fullPage: true });
    }
    const info = await page.$$eval('#info dd', (dds) => dds.map((d) => d.textContent));
    const facts = JSON.parse(pictoolOut(['info', '--json', sample]).stdout.toString());
    check(info.includes('end-of-data opcode 0x60 at offset 333') &&
      info.includes(String(facts.counts.colourChanges)) &&
      (facts.sha256 === null || info.includes(facts.sha256)), `info panel: ${info.join(' | ')}`);
    const texts = await page.$$eval('#texts li', (ls) => ls.map((l) => l.textContent));
    const nativeTexts = (pictoolOut(['text', sample]).stdout || '').toString().trim().split('\n');
    check(texts.length > 0 && (pictoolOut(['text', sample]).status !== 0 ||
      JSON.stringify(texts) === JSON.stringify(nativeTexts)), `texts: ${texts.join(' | ')}`);

    // Zoom and pan from the keyboard move the picture.
    const before = await page.$eval('#large', (img) => img.style.transform);
    await page.keyboard.press('+');
    await page.keyboard.press('ArrowLeft');
    const after = await page.$eval('#large', (img) => img.style.transform);
    check(before !== after, 'zoom and pan keys changed nothing');

    // Downloads.
    await page.click('#download-svg');
    const svgFile = await waitFile(downloads, 'bar.svg');
    check(svgFile && fs.readFileSync(svgFile).equals(pictoolOut(['convert', sample, '-']).stdout),
      'the downloaded SVG is not pictool\'s');
    await page.$eval('#png-width', (i) => { i.value = '640'; });
    await page.click('#download-png');
    const pngFile = await waitFile(downloads, 'bar.png');
    const got = pngFile && pngSize(pngFile);
    const cairo640 = path.join(work, 'bar-640.png');
    pictoolOut(['convert', '--width', '640', sample, cairo640]);
    const want = pngSize(cairo640);
    if (check(got && got.width === 640 && got.height === want.height,
      `the downloaded PNG is ${JSON.stringify(got)}, wanted ${JSON.stringify(want)}`)) {
      samePng(cairo640, pngFile, 'downloaded PNG against cairo');
    }
    await page.keyboard.press('Escape');
    check(await page.evaluate(() => document.getElementById('viewer').hidden &&
      document.activeElement.dataset.name === 'bar.pic'), 'Escape did not close the view back to its picture');

    // A 2 MB picture: the page answers at once while it is read (drawing
    // its SVG afterwards is the browser's own work, measured apart).
    await page.evaluate(() => {
      const g = (window.gaps = { max: 0, last: performance.now(), arrived: 0 });
      const tick = () => {
        const now = performance.now();
        if (!g.arrived) g.max = Math.max(g.max, now - g.last);
        g.last = now;
        if (!g.arrived) setTimeout(tick, 20);
      };
      tick();
      new MutationObserver(() => { g.arrived = g.arrived || performance.now(); })
        .observe(document.getElementById('gallery'), { childList: true });
    });
    const started = Date.now();
    await input.uploadFile(big);
    let clicks = 0;
    while (await page.evaluate(() => !window.gaps.arrived) && Date.now() - started < 60000) {
      // The page still answers clicks while the worker reads.
      await page.click('#gallery button');
      clicks++;
    }
    await waitIdle(page);
    const readMs = Date.now() - started;
    const maxGap = await page.evaluate(() => window.gaps.max);
    const bigName = path.basename(big);
    check((await page.$$eval('#gallery button', (bs) => bs.map((b) => b.dataset.name))).includes(bigName),
      `${bigName} did not reach the gallery`);
    console.log(`2 MB picture: in the gallery after ${readMs} ms; ${clicks} clicks handled ` +
      `meanwhile, longest pause of the page ${Math.round(maxGap)} ms`);
    check(maxGap < 250, `the page froze for ${Math.round(maxGap)} ms while a 2 MB picture was read`);

    // The time limit: a reading that takes too long is given up, and the
    // next file is read by a fresh worker.
    loaded = false;
    await page.goto(`${url}?limit=1`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    loaded = true;
    const again = await page.$('#files');
    await again.uploadFile(big);
    await waitIdle(page);
    const limited = await page.$$eval('#refused li', (ls) => ls.map((l) => l.textContent));
    check(limited.some((t) => t.startsWith(`${bigName}: gave up after`)), `no time limit: ${limited.join(' | ')}`);

    // Every request went to the page's own server, and only while loading.
    const away = requests.filter((r) => !r.url.startsWith(origin + '/') && !r.url.startsWith('blob:'));
    check(away.length === 0, `requests away from ${origin}: ${away.map((r) => r.url).join(' ')}`);
    const late = requests.filter((r) => r.afterLoad && !r.url.startsWith('blob:'));
    check(late.length === 0, `requests once the page was loaded: ${late.map((r) => r.url).join(' ')}`);
    console.log(`${requests.length} requests, all to ${origin} while loading`);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  for (const f of faults) console.error(f);
  console.log(faults.length === 0 ? 'browser test passed' : `${faults.length} faults`);
  process.exit(faults.length === 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
