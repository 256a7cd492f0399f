// browser.js - the page in headless Chromium (Debian's, driven by
// puppeteer-core): files fed through the file input, the gallery's SVGs
// against pictool's, the large view's screenshot against the cairo PNG, the
// downloads, the refusals in pictool's words, the warning of a picture that
// ends early, the page kept responsive while a 2 MB picture is read, the
// time limit, files dropped on the page, the keyboard, the contrast of every
// text, and every request the page made.
//
//   node browser.js URL PICTOOL PNGDIFF WORKDIR BIG.pic FILE...
//
// With RORAR_WEB_SCREENSHOT=FILE.png it also saves the page with the large
// view of bar.pic open (the README's picture).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const chromium = require('./chromium');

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

// What pictool says of FILE after its name, for the page to say after the
// file's name: a refusal without pictool's advice on its own options, or
// the warning.
function pictoolSays(file, stderr) {
  const prefix = `pictool: ${file}: `;
  const line = stderr.toString().split('\n').find((l) => l.startsWith(prefix));
  return line && line.slice(prefix.length).replace(/ \(use --force to read it anyway\)$/, '');
}

// The texts on the page whose contrast with their ground is below 4.5:1
// (WCAG AA for body text), the ground being the nearest opaque background.
function lowContrast() {
  const rgba = (c) => c.match(/[\d.]+/g).map(Number);
  const luminance = (c) => {
    const [r, g, b] = rgba(c).slice(0, 3).map((v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ground = (el) => {
    for (; el; el = el.parentElement) {
      const c = getComputedStyle(el).backgroundColor;
      const v = rgba(c);
      if (v.length < 4 || v[3] > 0) return c;
    }
    return 'rgb(255, 255, 255)';
  };
  const low = [];
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    const el = n.parentElement;
    if (!n.textContent.trim() || el.getClientRects().length === 0) continue;
    const a = luminance(getComputedStyle(el).color), b = luminance(ground(el));
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    if (ratio < 4.5) low.push(`"${n.textContent.trim().slice(0, 30)}" ${ratio.toFixed(2)}:1`);
  }
  return low;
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

// Loads URL (the page's own) and waits until it is ready; the requests made
// meanwhile count as the load's.
async function load(session, url) {
  session.loaded = false;
  await session.page.goto(url, { waitUntil: 'load' });
  await session.page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 30000 });
  session.loaded = true;
}

// Every file at once through the file input, and a file of noise: the
// gallery shows pictool's SVG of each file that pictool converts, the others
// are refused in pictool's words; the keyboard reaches the input, then the
// gallery. Gives a picture that pictool converts with a warning, or null.
async function checkGallery(page, noise) {
  // The file input is the first stop of the keyboard.
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'files',
    'Tab does not reach the file input first');
  const input = await page.$('#files');
  await input.uploadFile(...files, noise);
  await waitIdle(page);
  const shown = await page.$$eval('#gallery button', (bs) => bs.map((b) => b.dataset.name));
  const refused = await page.$$eval('#refused li', (ls) => ls.map((l) => l.textContent));
  let expectShown = 0;
  let early = null; // a picture that pictool converts with a warning
  const seen = new Map(); // digest -> the name shown
  for (const file of [...files, noise]) {
    const name = path.basename(file);
    const native = pictoolOut(['convert', file, '-']);
    if (native.status !== 0) {
      // An empty file and one shorter than the header are named in the
      // page's own words.
      const size = fs.statSync(file).size;
      const said = `${name}: ${size === 0 ? 'the file is empty' : size < 17 ? 'too short to be a PIC file'
        : pictoolSays(file, native.stderr)}`;
      check(refused.includes(said) && !shown.includes(name),
        `${name}: pictool says "${said}", the page ${shown.includes(name) ? 'shows it' : refused.join(' | ')}`);
      continue;
    }
    // The same bytes a second time are shown once, with a notice.
    const digest = require('crypto').createHash('sha256').update(fs.readFileSync(file)).digest('hex');
    const twin = seen.get(digest);
    if (twin) {
      const said = `${name}: ${twin === name ? 'already open' : `already open as ${twin}`}`;
      check(refused.includes(said), `${name}: a copy of ${twin}, the page says ${refused.join(' | ')}`);
      continue;
    }
    seen.set(digest, name);
    if (!early && native.stderr.includes('warning: ')) early = { file, name, said: pictoolSays(file, native.stderr) };
    expectShown++;
    if (!check(shown.includes(name), `${name}: not in the gallery`)) continue;
    const facts = await page.$eval(`#gallery button[data-name="${name}"]`, (b) => b.dataset.counts);
    const counts = JSON.parse(pictoolOut(['info', '--json', file]).stdout.toString()).counts;
    check(facts === `${counts.lines} ${counts.polygons} ${counts.texts}`,
      `${name}: the gallery's picture has ${facts} lines, polygons and texts, pictool ${JSON.stringify(counts)}`);
  }
  check(shown.length === expectShown, `${shown.length} pictures shown, ${expectShown} expected`);
  check(refused.some((t) => t.startsWith('noise.pic: ')), 'noise.pic was not refused');
  // From the file input, Tab goes on to the gallery (past the buttons that
  // clear the refusals and download them all).
  await page.focus('#files');
  await page.keyboard.press('Tab');
  for (const id of ['clear-refused', 'download-all']) {
    if (await page.evaluate((i) => document.activeElement.id === i, id)) await page.keyboard.press('Tab');
  }
  check(await page.evaluate(() => document.activeElement.closest('#gallery') !== null),
    'Tab from the file input does not reach the gallery');
  return early;
}

// The large view of SAMPLE (bar.pic): opened from the keyboard, its
// screenshot against the cairo PNG of the same width, its info panel and
// texts against pictool's, zoom and pan from the keyboard.
async function checkLargeView(page, sample) {
  await page.focus('#gallery button[data-name="bar.pic"]');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('viewer').hidden &&
    document.getElementById('stage').dataset.drawn === 'true');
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
}

// The downloads of the open large view of SAMPLE: pictool's SVG, and a PNG
// of the width asked that matches cairo's; then Escape closes the view back
// to its picture.
async function checkDownloads(page, sample, downloads) {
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
}

// A picture that ends early (EARLY, from checkGallery): marked in the
// gallery, pictool's warning in its large view; with the view, the refusals
// and the warning on screen, every text is readable against its ground.
async function checkEarlyEnd(page, early) {
  if (!check(early !== null, 'no picture that ends early among the files')) return;
  const button = `#gallery button[data-name="${early.name}"]`;
  check(await page.$eval(button, (b) => b.querySelector('.early') !== null),
    `${early.name}: not marked as ending early in the gallery`);
  await page.click(button);
  await page.waitForFunction(() => !document.getElementById('viewer').hidden);
  const warning = await page.$eval('#warning', (w) => (w.hidden ? null : w.textContent));
  check(warning === `Warning: ${early.said.replace(/^warning: /, '')}`,
    `${early.name}: the view warns "${warning}", pictool "${early.said}"`);
  const low = await page.evaluate(lowContrast);
  check(low.length === 0, `texts of low contrast: ${low.join(', ')}`);
  await page.keyboard.press('Escape');
}

// A 2 MB picture: the page answers at once while it is read (drawing its
// SVG afterwards is the browser's own work, measured apart).
async function checkResponsive(page) {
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
  await (await page.$('#files')).uploadFile(big);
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
}

// The time limit: a reading that takes too long is given up, and the next
// file is read by a fresh worker.
async function checkTimeLimit(session) {
  await load(session, `${url}?limit=1`);
  const page = session.page;
  await (await page.$('#files')).uploadFile(big);
  await waitIdle(page);
  const limited = await page.$$eval('#refused li', (ls) => ls.map((l) => l.textContent));
  check(limited.some((t) => t.startsWith(`${path.basename(big)}: gave up after`)),
    `no time limit: ${limited.join(' | ')}`);
}

// Files dropped on the page are read as opened ones.
async function checkDrop(session, sample, noise) {
  await load(session, url);
  const page = session.page;
  const dropped = [sample, noise].map((f) => [path.basename(f), fs.readFileSync(f).toString('base64')]);
  await page.evaluate((items) => {
    const data = new DataTransfer();
    for (const [name, base64] of items) {
      data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
    }
    const target = document.querySelector('main');
    for (const type of ['dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  }, dropped);
  await waitIdle(page);
  const droppedNames = await page.$$eval('#gallery button', (bs) => bs.map((b) => b.dataset.name));
  const droppedRefused = await page.$$eval('#refused li', (ls) => ls.map((l) => l.textContent));
  check(droppedNames.join() === path.basename(sample) &&
    droppedRefused.length === 1 && droppedRefused[0].startsWith('noise.pic: '),
    `dropped bar.pic and noise.pic: ${droppedNames.join()} shown, refused ${droppedRefused.join(' | ')}`);
}

// Every request went to the page's own server, and only while loading.
function checkRequests(requests) {
  const away = requests.filter((r) => !r.url.startsWith(origin + '/') && !r.url.startsWith('blob:'));
  check(away.length === 0, `requests away from ${origin}: ${away.map((r) => r.url).join(' ')}`);
  // (The browser asks for the page's icon when it likes: after the load,
  // at times.)
  const late = requests.filter((r) => r.afterLoad && !r.url.startsWith('blob:') && !r.url.endsWith('/icon.svg'));
  check(late.length === 0, `requests once the page was loaded: ${late.map((r) => r.url).join(' ')}`);
  console.log(`${requests.length} requests, all to ${origin} while loading`);
}

async function main() {
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const fontSet = chromium.fonts(work, 'liberation');
  // pictool draws with the browser's fonts.
  process.env.FONTCONFIG_FILE = fontSet.conf;
  const browser = await chromium.launch(work, fontSet);
  try {
    const page = await browser.newPage();
    const session = { page, requests: [], loaded: false };
    page.on('request', (r) => session.requests.push({ url: r.url(), afterLoad: session.loaded }));
    page.on('pageerror', (e) => faults.push(`page error: ${e.message}`));
    // Leaving the page with pictures open asks first: the check says yes.
    page.on('dialog', (d) => d.accept());
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await load(session, url);

    const noise = path.join(work, 'noise.pic');
    fs.writeFileSync(noise, Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) & 0xff)));
    const sample = files.find((f) => path.basename(f) === 'bar.pic');
    const early = await checkGallery(page, noise);
    await checkLargeView(page, sample);
    await checkDownloads(page, sample, downloads);
    await checkEarlyEnd(page, early);
    await checkResponsive(page);
    await checkTimeLimit(session);
    await checkDrop(session, sample, noise);
    checkRequests(session.requests);
  } finally {
    await browser.close();
  }
  for (const f of faults) console.error(f);
  console.log(faults.length === 0 ? 'browser test passed' : `${faults.length} faults`);
  process.exit(faults.length === 0 ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
