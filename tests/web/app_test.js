// app_test.js - the viewer as an app, in Debian's Chromium and Firefox ESR:
// a file opened before the reader is ready, the status over batches, the
// mouse drag, touch pan and pinch, the keyboard (previous, next, Escape back
// to the right one of two same-named files), remove and clear, Enter in
// the PNG width, the zoom kept over a resize, the downloads against pictool,
// axe-core in every state, the single-file page from file:// in a normal
// profile, the page offline after a first visit, and the pauses of the
// page's thread while big pictures are read, shown, zoomed and drawn as PNG.
//
//   node app_test.js SITE SINGLE.html PICTOOL PNGDIFF WORKDIR BIG.pic... -- FILE...
//
// RORAR_WEB_BROWSERS picks the browsers ("chromium firefox" by default).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('./app_harness.js');

const argv = process.argv.slice(2);
const [site, single, pictool, pngdiff, work] = argv;
const cut = argv.indexOf('--');
const bigs = argv.slice(5, cut);
const files = argv.slice(cut + 1);
const browsers = (process.env.RORAR_WEB_BROWSERS || 'chromium firefox').split(/\s+/).filter(Boolean);
const byName = (name) => files.find((f) => path.basename(f) === name);
const bar = byName('bar.pic');

let faults = [];
const check = (ok, what) => {
  if (!ok) faults.push(what);
  return ok;
};

// pictool draws with the browsers' fonts.
const pictoolOut = (args) => spawnSync(pictool, args, { maxBuffer: 1 << 28, env: h.fonts(work).env });

function samePng(a, b, what) {
  const r = spawnSync(pngdiff, [a, b, '64', '3.5']);
  console.log(`  ${what}: ${r.stdout.toString().trim()}`);
  return check(r.status === 0, `${what}: the images differ (${r.stdout}${r.stderr})`);
}

async function upload(page, ...paths) {
  const input = await page.$('#files');
  await input.uploadFile(...paths);
}

async function openView(page, name, nth = 0) {
  await page.evaluate((n, i) => document.querySelectorAll(`#gallery button[data-name="${n}"]`)[i].click(),
    name, nth);
  await waitDrawn(page);
}

async function waitDrawn(page, timeout = 60000) {
  await page.waitForFunction(() => !document.getElementById('viewer').hidden &&
    document.getElementById('stage').dataset.drawn === 'true', { timeout });
}

// The view's translation and scale, from the frame's transform.
async function viewOf(page) {
  const t = await page.$eval('#large', (el) => el.style.transform);
  const [x, y, s] = t.match(/-?[\d.]+(e-?\d+)?/g).map(Number);
  return { x, y, s };
}

async function stageCentre(page) {
  return page.$eval('#stage', (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
}

async function axeClean(page, state) {
  const v = await h.axe(page);
  check(v.length === 0, `${state}: axe finds ${v.join('; ')}`);
  return v.length;
}

// A file opened while pic.wasm is still on its way waits for the reader;
// the files after it are read too. The status counts every batch.
async function earlyOpen(browser, server) {
  server.holdWasm = 3000;
  const page = await h.open(browser);
  page.goto(server.url).catch(() => {});
  await page.waitForSelector('#files');
  await page.waitForFunction(() => typeof window.caught !== 'undefined');
  await upload(page, bar);
  await h.waitReady(page);
  server.holdWasm = 0;
  await h.waitIdle(page);
  // The keyboard's first stop is the file input, whose ring is drawn on its
  // button, not on the status next to it.
  await page.keyboard.press('Tab');
  const rings = await page.evaluate(() => [document.activeElement.id,
    getComputedStyle(document.querySelector('label[for="files"]')).outlineStyle,
    getComputedStyle(document.getElementById('status')).outlineStyle]);
  check(rings.join() === 'files,solid,none', `the file input's focus ring: ${rings.join()}`);
  await page.evaluate(() => {
    window.statusChanges = 0;
    new MutationObserver(() => window.statusChanges++)
      .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
  });
  const rest = files.filter((f) => f !== bar);
  const half = Math.ceil(rest.length / 2);
  await upload(page, ...rest.slice(0, half));
  await upload(page, ...rest.slice(half));
  await h.waitIdle(page);
  const shown = await page.$$eval('#gallery button', (bs) => bs.length);
  const refused = await page.$$eval('#refused li', (ls) => ls.length);
  const status = await page.$eval('#status', (s) => s.textContent);
  const changes = await page.evaluate(() => window.statusChanges);
  check(shown + refused === files.length, `early open: ${shown} shown and ${refused} refused of ${files.length}`);
  check(status === `${shown} pictures open.`, `status after two batches: "${status}"`);
  check(changes <= 6, `the status region changed ${changes} times for ${rest.length} files`);
  check(page.errors.length === 0, `page errors: ${page.errors.join(' | ')}`);
  console.log(`  early open: ${shown} shown, ${refused} refused; the status changed ${changes} times`);
  return page;
}

// What people expect of a viewer, each once a fault of this page: Back
// closes the view and keeps the pictures; the tab's title names the picture
// on view; a Next that disables itself hands the focus to Previous; the
// texts list is a named stop of the keyboard with no empty item; the page
// has a description; leaving it with pictures open asks first.
async function expected(page, browserName) {
  // The maskable icon: its ground reaches every edge, and all that is not
  // ground lies inside the middle circle of 80 % that every mask keeps.
  const icon = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    const entry = manifest.icons.find((i) => i.purpose === 'maskable');
    const bitmap = await createImageBitmap(await (await fetch(entry.src)).blob());
    const n = bitmap.width;
    const ctx = new OffscreenCanvas(n, n).getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const px = ctx.getImageData(0, 0, n, n).data;
    const at = (x, y) => px.slice(4 * (y * n + x), 4 * (y * n + x) + 4).join();
    const ground = at(0, 0);
    let outside = 0;
    for (let y = 0; y < n; y++) {
      for (let x = 0; x < n; x++) {
        if (Math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) > 0.4 * n && at(x, y) !== ground) outside++;
      }
    }
    const corners = [at(n - 1, 0), at(0, n - 1), at(n - 1, n - 1)].every((c) => c === ground);
    return { n, ground, outside, corners, inked: at(n / 2, n / 2) !== ground };
  });
  check(icon.corners && icon.outside === 0 && icon.inked && icon.ground.endsWith(',255'),
    `the maskable icon (${icon.n} px): ground ${icon.ground} to the corners ${icon.corners}, ` +
    `${icon.outside} pixels outside the safe circle`);
  const description = await page.$eval('meta[name="description"]', (m) => m.content).catch(() => '');
  check(description.length > 20, `the page's description: "${description}"`);
  const names = await page.$$eval('#gallery button', (bs) => bs.map((b) => b.dataset.name));
  const count = names.length;
  await openView(page, names[count - 2]);
  // A fitted picture keeps a margin from the stage's edges.
  const margin = await page.evaluate(() => {
    const s = document.getElementById('stage').getBoundingClientRect();
    const p = document.getElementById('large').getBoundingClientRect();
    return Math.min(p.left - s.left, p.top - s.top, s.right - p.right, s.bottom - p.bottom);
  });
  check(margin >= 15, `the fitted picture stands ${margin} px from the stage's edge`);
  check(await page.title() === `${names[count - 2]} – Lotus PIC viewer`, `the title in the view: ${await page.title()}`);
  await page.focus('#next');
  await page.keyboard.press('Enter');
  await waitDrawn(page);
  const focus = await page.evaluate(() => document.activeElement.id);
  check(focus === 'previous', `${browserName}: after Next disabled itself the focus is on "${focus}"`);
  const list = await page.$eval('#texts', (ol) => ({ tab: ol.tabIndex, name: ol.getAttribute('aria-label'),
    empty: [...ol.children].filter((li) => li.textContent === '').length }));
  check(list.tab === 0 && list.name && list.empty === 0,
    `the texts list: tabindex ${list.tab}, name "${list.name}", ${list.empty} empty items`);
  await page.goBack();
  await page.waitForFunction(() => document.getElementById('viewer').hidden);
  check(await page.$$eval('#gallery button', (bs) => bs.length) === count && await page.title() === 'Lotus PIC viewer',
    `${browserName}: Back left the view with ${await page.$$eval('#gallery button', (bs) => bs.length)} of ` +
    `${count} pictures and the title "${await page.title()}"`);
  // The view's own Close goes back in the history too: Back after it
  // leaves the page, which asks first.
  await openView(page, names[0]);
  await page.click('#close');
  await page.waitForFunction(() => document.getElementById('viewer').hidden);
  const url = page.url();
  page.dialogs.length = 0;
  await page.evaluate(() => { location.href = 'about:blank'; });
  await page.waitForFunction(() => location.href === 'about:blank').catch(() => {});
  check(page.dialogs.includes('beforeunload'), `${browserName}: leaving with pictures open asked ${page.dialogs.join()}`);
  await page.goto(url, { waitUntil: 'load' });
  await h.waitReady(page);
  await upload(page, ...files);
  await h.waitIdle(page);
}

// The gallery and the large view: pointer, touch, keyboard, downloads, and
// axe in each state.
async function viewer(page, browserName) {
  let violations = 0;
  violations += await axeClean(page, 'gallery with refusals');
  await openView(page, 'bar.pic');
  violations += await axeClean(page, 'large view');
  // The mouse drags the picture by as much as it moves.
  const before = await viewOf(page);
  const c = await stageCentre(page);
  await page.mouse.move(c.x, c.y);
  await page.mouse.down();
  for (let i = 1; i <= 5; i++) await page.mouse.move(c.x + 12 * i, c.y + 8 * i);
  await page.mouse.up();
  const dragged = await viewOf(page);
  check(Math.abs(dragged.x - before.x - 60) < 2 && Math.abs(dragged.y - before.y - 40) < 2,
    `mouse drag by 60, 40 moved the view from ${JSON.stringify(before)} to ${JSON.stringify(dragged)}`);
  // A finger pans, two pinch; neither scrolls the page.
  const scrolled = () => page.evaluate(() => document.scrollingElement.scrollTop + document.getElementById('viewer').scrollTop);
  const scroll0 = await scrolled();
  const t = await page.touchscreen.touchStart(c.x, c.y);
  for (let i = 1; i <= 4; i++) await t.move(c.x - 10 * i, c.y - 10 * i);
  await t.end();
  const panned = await viewOf(page);
  check(Math.abs(panned.x - dragged.x + 40) < 2 && Math.abs(panned.y - dragged.y + 40) < 2,
    `touch pan by -40, -40 moved the view from ${JSON.stringify(dragged)} to ${JSON.stringify(panned)}`);
  const a = await page.touchscreen.touchStart(c.x - 30, c.y);
  const b = await page.touchscreen.touchStart(c.x + 30, c.y);
  for (let i = 1; i <= 4; i++) {
    await a.move(c.x - 30 - 15 * i, c.y);
    await b.move(c.x + 30 + 15 * i, c.y);
  }
  await a.end();
  await b.end();
  const pinched = await viewOf(page);
  check(pinched.s / panned.s > 2.5 && pinched.s / panned.s < 3.5,
    `pinch from 60 to 180 pixels apart scaled the view ${(pinched.s / panned.s).toFixed(2)} times`);
  check(await scrolled() === scroll0, 'touch scrolled the page');
  // The zoom stands over a change of the window's size.
  await page.setViewport({ width: 1100, height: 800 });
  await page.waitForFunction((s) => !document.getElementById('large').style.transform.endsWith(`scale(${s})`) ||
    true, {}, pinched.s);
  await new Promise((r) => setTimeout(r, 200));
  const resized = await viewOf(page);
  check(Math.abs(resized.s - pinched.s) < 1e-9, `a resize changed the zoom from ${pinched.s} to ${resized.s}`);
  await page.setViewport({ width: 1280, height: 900 });
  await waitDrawn(page);
  // A text of no spaces wraps in the side panel rather than widen it; the
  // outline of a drag over the page goes round the whole window.
  const layout = await page.evaluate(() => {
    const side = document.getElementById('side');
    const before = side.getBoundingClientRect().width;
    const li = document.createElement('li');
    li.textContent = 'W'.repeat(400);
    document.getElementById('texts').append(li);
    const after = side.getBoundingClientRect().width;
    li.remove();
    document.body.classList.add('dragging');
    const outline = getComputedStyle(document.body, '::after');
    const box = [outline.position, outline.top, outline.left, outline.bottom, outline.right].join(' ');
    document.body.classList.remove('dragging');
    return { before, after, box };
  });
  check(Math.abs(layout.after - layout.before) < 1, `a long text widened the side panel from ${layout.before} to ${layout.after}`);
  check(/^fixed( 6\.4px){4}$/.test(layout.box), `the drop outline stands at ${layout.box}`);
  // Downloads: the SVG is pictool's, the PNG (Enter in its width) cairo's.
  await page.click('#download-svg');
  const svg = await h.download(page, 0);
  check(svg.name === 'bar.svg' && svg.bytes.equals(pictoolOut(['convert', bar, '-']).stdout),
    `${browserName}: the downloaded SVG ${svg.name} is not pictool's`);
  await page.$eval('#png-width', (i) => { i.value = ''; });
  await page.focus('#png-width');
  await page.keyboard.type('640');
  await page.keyboard.press('Enter');
  const png = await h.download(page, 1);
  const got = path.join(work, `bar-${browserName}.png`);
  fs.writeFileSync(got, png.bytes);
  const want = path.join(work, 'bar-640-cairo.png');
  pictoolOut(['convert', '--width', '640', bar, want]);
  check(png.name === 'bar.png', `the PNG is named ${png.name}`);
  samePng(want, got, `${browserName}: PNG of 640 (Enter) against cairo`);
  // The Data panel: the chart's description, also the picture's text
  // alternative, its table and its CSV, as pictool data gives them.
  const chart = JSON.parse(pictoolOut(['data', bar]).stdout.toString());
  const panel = await page.evaluate(() => ({
    hidden: document.getElementById('data').hidden,
    label: document.getElementById('view').getAttribute('aria-label'),
    said: document.getElementById('data-description').textContent,
    rows: document.querySelectorAll('#data-table tr').length,
  }));
  check(!panel.hidden && panel.said === chart.description && panel.label.endsWith(chart.description) &&
    panel.rows === chart.categories.length + 1, `the Data panel shows ${JSON.stringify(panel)}`);
  await page.click('#download-csv');
  const csv = await h.download(page, 2);
  check(csv.name === 'bar.csv' && csv.bytes.equals(pictoolOut(['data', '--format', 'csv', bar]).stdout),
    `${browserName}: the downloaded CSV ${csv.name} is not pictool data's`);
  // Page Down and Page Up walk the gallery; Escape goes back to the button
  // of the picture on view, of two of the same name the second.
  await page.focus('#stage');
  const title = () => page.$eval('#viewer-title', (t) => t.textContent);
  const names = await page.$$eval('#gallery button', (bs) => bs.map((b) => b.dataset.name));
  const at = names.indexOf('bar.pic');
  await page.keyboard.press('PageDown');
  check(await title() === names[at + 1], `Page Down shows ${await title()}, not ${names[at + 1]}`);
  await page.keyboard.press('PageUp');
  check(await title() === 'bar.pic', `Page Up shows ${await title()}, not bar.pic`);
  await page.keyboard.press('Escape');
  // Another picture of the same name is shown beside it; the same bytes
  // again under another name are shown once, with a notice.
  const twin = path.join(work, 'twin', 'bar.pic');
  const copy = path.join(work, 'twin', 'copy-of-bar.pic');
  fs.mkdirSync(path.dirname(twin), { recursive: true });
  // (bar.pic with a byte after its end: the same drawing, other bytes)
  fs.writeFileSync(twin, Buffer.concat([fs.readFileSync(bar), Buffer.from([0])]));
  fs.copyFileSync(bar, copy);
  const shownBefore = await page.$$eval('#gallery button', (bs) => bs.length);
  await upload(page, twin, copy);
  await h.waitIdle(page);
  const notices = await page.$$eval('#refused li', (ls) => ls.map((l) => l.textContent));
  check(await page.$$eval('#gallery button', (bs) => bs.length) === shownBefore + 1 &&
    notices.includes('copy-of-bar.pic: already open as bar.pic'),
    `a copy of bar.pic: ${notices.join(' | ')}`);
  await openView(page, 'bar.pic', 1);
  await page.keyboard.press('Escape');
  check(await page.evaluate(() => {
    const twins = document.querySelectorAll('#gallery button[data-name="bar.pic"]');
    return twins.length === 2 && document.activeElement === twins[1];
  }), 'Escape after the second of two bar.pic does not go back to the second');
  // A picture that ends early says so in its button's name; its view, and
  // the page in the dark theme and at a phone's width, have no violation.
  const early = await page.$$eval('#gallery button', (bs) => {
    const b = bs.find((x) => x.querySelector('.early'));
    return b && { name: b.dataset.name, label: b.textContent };
  });
  if (check(early, 'no picture that ends early')) {
    check(/ends early/.test(early.label), `${early.name}: "${early.label}"`);
    await openView(page, early.name);
    violations += await axeClean(page, 'large view of a picture that ends early');
    await page.keyboard.press('Escape');
  }
  // Remove takes the picture out; clear takes the refusals away.
  await openView(page, 'bar.pic', 1);
  const count = await page.$$eval('#gallery button', (bs) => bs.length);
  await page.click('#remove');
  await waitDrawn(page);
  check(await page.$$eval('#gallery button', (bs) => bs.length) === count - 1, 'Remove left the picture');
  await page.keyboard.press('Escape');
  await page.click('#clear-refused');
  check(await page.$$eval('#refused li', (ls) => ls.length) === 0 &&
    await page.$eval('#refusals', (r) => r.hidden), 'Clear left the refusals');
  if (browserName === 'chromium') {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    violations += await axeClean(page, 'gallery, dark theme');
    await openView(page, 'bar.pic');
    violations += await axeClean(page, 'large view, dark theme');
    await page.keyboard.press('Escape');
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  }
  await page.setViewport({ width: 390, height: 844 });
  violations += await axeClean(page, 'gallery, phone width');
  await openView(page, 'bar.pic');
  violations += await axeClean(page, 'large view, phone width');
  // The phone's toolbar is one row, and the stage has the picture's shape.
  const row = await page.$$eval('.tools button, #viewer-title', (els) => {
    const boxes = els.filter((e) => e.offsetParent !== null).map((e) => e.getBoundingClientRect());
    return Math.min(...boxes.map((b) => b.bottom)) - Math.max(...boxes.map((b) => b.top));
  });
  check(row > 0, `${browserName}: the toolbar at a phone's width is not one row (${row})`);
  const shape = await page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return r.width / r.height;
  });
  // (bar.pic's frame is 3200 by 2311)
  check(Math.abs(shape - 3200 / 2311) < 0.05, `${browserName}: the phone's stage is ${shape.toFixed(2)} wide to high`);
  await page.keyboard.press('Escape');
  await page.setViewport({ width: 1280, height: 900 });
  check(page.errors.length === 0, `page errors: ${page.errors.join(' | ')}`);
  if (browserName === 'chromium') {
    // A touch screen is told how to pan and zoom by touch, not by keys (the
    // page reloads as it becomes one).
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
    await h.waitReady(page);
    const hints = await page.evaluate(() => ['keys', 'touch'].map((k) =>
      getComputedStyle(document.querySelector(`.hint.${k}`)).display));
    check(hints.join() === 'none,block', `the hints on a touch screen: ${hints.join()}`);
  }
  console.log(`  viewer: drag, touch, pinch, resize, keyboard, downloads checked; axe: ${violations} violations`);
}

// A zoom undone, a pan, and a zoom that a newer one overtakes, on a big
// picture: the first is the kept bitmap again, the second draws only the
// strip it uncovers, the third ends the running drawing.
async function reuseAndStop(page, big, browserName) {
  const counts = () => page.$eval('#stage', (s) => ({ reused: Number(s.dataset.reused || 0),
    moved: Number(s.dataset.moved || 0), stopped: Number(s.dataset.stopped || 0) }));
  const before = await counts();
  await page.focus('#stage');
  await page.keyboard.press('+');
  await waitDrawn(page, 120000);
  await page.keyboard.press('-');
  await waitDrawn(page, 120000);
  await page.keyboard.press('ArrowLeft');
  await waitDrawn(page, 120000);
  // (zoomed out, the whole picture is on the stage: a long drawing)
  await page.keyboard.press('-');
  await page.waitForFunction(() => /%/.test(document.getElementById('stage').dataset.progress), { timeout: 60000 });
  await page.keyboard.press('-');
  await waitDrawn(page, 120000);
  const after = await counts();
  check(after.reused > before.reused && after.moved > before.moved && after.stopped > before.stopped,
    `${browserName}: ${path.basename(big)}: reused ${after.reused - before.reused}, moved ${after.moved - before.moved}, ` +
    `stopped ${after.stopped - before.stopped} views`);
}

// The longest pause of the page's thread from the reading of `big` to its
// thumbnail, its view, a zoom step, its SVG and a PNG 1600 wide.
async function pauses(browser, server, big, browserName) {
  const page = await h.open(browser, server.url);
  await h.waitReady(page);
  await page.evaluate(() => { window.pauses.on = true; });
  await upload(page, big);
  await h.waitIdle(page, 120000);
  const name = path.basename(big);
  await page.waitForFunction((n) => document.querySelector(`#gallery button[data-name="${n}"]`).dataset.drawn,
    { timeout: 120000 }, name);
  await openView(page, name);
  await page.click('#zoom-in');
  await waitDrawn(page, 120000);
  if (big === bigs[0]) await reuseAndStop(page, big, browserName);
  // The SVG link caught as it is followed (reading its bytes back here would
  // be the test's own pause).
  await page.click('#download-svg');
  await page.waitForFunction(() => window.caught.length > 0);
  await page.$eval('#png-width', (i) => { i.value = '1600'; });
  await page.click('#download-png');
  await page.waitForFunction(() => window.caught.length > 1, { timeout: 120000 });
  const p = await page.evaluate(() => window.pauses);
  await page.close();
  return p;
}

// The single file, from the disk, in a profile whose rules for file:// are
// the browser's own.
async function fromDisk(name) {
  const prefs = name === 'firefox' ? { 'security.fileuri.strict_origin_policy': true } : {};
  const browser = await h.launch(name, work, prefs);
  try {
    const page = await h.open(browser, `file://${path.resolve(single)}`);
    await h.waitReady(page);
    await upload(page, bar);
    await h.waitIdle(page);
    await page.waitForSelector('#gallery button[data-name="bar.pic"][data-drawn="true"]');
    await openView(page, 'bar.pic');
    check(page.errors.length === 0, `${name}: file://: ${page.errors.join(' | ')}`);
    console.log('  the single file works from file://');
    // The site's own page from the disk points to the single file.
    const sitePage = await h.open(browser, `file://${path.resolve(site, 'index.html')}`);
    const pointed = await sitePage.waitForSelector('#status a[href="pic-viewer.html"]', { timeout: 10000 })
      .then(() => true, () => false);
    check(pointed, `${name}: the site's page from file:// says ` +
      `"${await sitePage.$eval('#status', (e) => e.textContent)}" without pointing to pic-viewer.html`);
    console.log('  the site from file:// points to pic-viewer.html');
  } finally {
    await browser.close();
  }
}

// What users of such viewers expect besides: the bundled charts from the
// empty page, files pasted, every SVG in one ZIP, the natural size and the
// zoom told, print and copy, full screen, and the pictures kept over a
// reload when asked, then forgotten.
async function extras(browser, server, name) {
  let violations = 0;
  const page = await h.open(browser, server.url);
  await h.waitReady(page);
  await page.click('[data-sample="pie.pic"]');
  await page.waitForSelector('#gallery button[data-name="pie.pic"][data-drawn="true"]');
  // (Firefox empties the data of a paste that a script makes: there the
  // file comes through the input instead.)
  if (name !== 'chromium') {
    const pasted = path.join(work, 'paste', 'pasted.pic');
    fs.mkdirSync(path.dirname(pasted), { recursive: true });
    fs.copyFileSync(bar, pasted);
    await upload(page, pasted);
  } else await page.evaluate((base64) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'pasted.pic'));
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, fs.readFileSync(bar).toString('base64'));
  await page.waitForSelector('#gallery button[data-name="pasted.pic"]');
  // Every picture's SVG in one ZIP, which Python's zipfile reads whole.
  await page.click('#download-all');
  const zip = await h.download(page, 0);
  const zipFile = path.join(work, `all-${name}.zip`);
  fs.writeFileSync(zipFile, zip.bytes);
  const listed = spawnSync('python3', ['-c', 'import json, sys, zipfile\n' +
    'z = zipfile.ZipFile(sys.argv[1])\n' +
    'print(json.dumps([z.testzip(), {n: z.read(n).decode() for n in z.namelist()}]))', zipFile], { encoding: 'utf8' });
  const [bad, members] = listed.status === 0 ? JSON.parse(listed.stdout) : ['unreadable', {}];
  check(zip.name === 'pictures.zip' && bad === null && Object.keys(members).join() === 'pie.svg,pasted.svg' &&
    members['pie.svg'] === pictoolOut(['convert', byName('pie.pic'), '-']).stdout.toString() &&
    members['pasted.svg'] === pictoolOut(['convert', bar, '-']).stdout.toString(),
    `${name}: the ZIP ${zip.name}: ${bad || ''} ${Object.keys(members).join()} ${listed.stderr}`);
  await openView(page, 'pasted.pic');
  // Another picture beside it, drawn, and the view with it still clean.
  const pieKey = await page.$eval('#compare-with', (sel) => [...sel.options].find((o) => o.text === 'pie.pic').value);
  await page.select('#compare-with', pieKey);
  await page.waitForSelector('#compare-view[data-drawn="true"]', { timeout: 30000 });
  const inkedBeside = await page.evaluate(() => {
    const src = document.getElementById('compare-view');
    const ctx = new OffscreenCanvas(src.width, src.height).getContext('2d');
    ctx.drawImage(src, 0, 0);
    const px = ctx.getImageData(0, 0, src.width, src.height).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) n += px[i] + px[i + 1] + px[i + 2] < 600;
    return n;
  });
  check(inkedBeside > 200 && await page.$eval('#compare-name', (c) => c.textContent) === 'pie.pic',
    `${name}: pie.pic beside pasted.pic inked ${inkedBeside} pixels`);
  violations += await axeClean(page, `${name}: two pictures side by side`);
  await page.select('#compare-with', '');
  await page.focus('#stage');
  await page.keyboard.press('1');
  await waitDrawn(page);
  const actual = [await page.$eval('#zoom-level', (o) => o.textContent), (await viewOf(page)).s];
  check(actual[0] === '100 %' && actual[1] === 1, `${name}: 1 gives the zoom ${actual.join(', ')}`);
  // Print shows the picture alone; copy puts it on the clipboard as a PNG
  // (Chromium, whose clipboard the check may open).
  await page.evaluate(() => { window.print = () => { window.printed = true; }; });
  await page.click('#print');
  await page.waitForFunction(() => window.printed === true, { timeout: 60000 });
  // (Firefox over WebDriver BiDi cannot emulate print media: there the
  // image printed is checked, not the page's print rules.)
  if (name === 'chromium') await page.emulateMediaType('print');
  const printed = await page.evaluate(() => [getComputedStyle(document.getElementById('print-picture')).display,
    document.getElementById('print-picture').naturalWidth, getComputedStyle(document.getElementById('viewer')).display]);
  if (name === 'chromium') await page.emulateMediaType(null);
  check(name === 'chromium' ? printed.join() === 'block,2400,none' : printed[1] === 2400,
    `${name}: printed, the page shows ${printed.join()}`);
  if (name === 'chromium') {
    await browser.defaultBrowserContext().overridePermissions(server.url.replace(/\/$/, ''),
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.click('#copy-image');
    await page.waitForFunction(() => /copied|could not be copied/.test(document.getElementById('status').textContent));
    const types = await page.evaluate(async () => {
      const items = await navigator.clipboard.read().catch((e) => []);
      return items.flatMap((i) => i.types).join();
    });
    check(types.includes('image/png'), `${name}: copied, the clipboard holds ${types || 'nothing'}: ` +
      `${await page.$eval('#status', (s) => s.textContent)}`);
  }
  await page.click('#fullscreen');
  const full = await page.waitForFunction(() => document.fullscreenElement === document.getElementById('viewer'),
    { timeout: 5000 }).then(() => true, () => false);
  check(full, `${name}: the view did not go full screen`);
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.keyboard.press('Escape');
  // Kept over a reload when asked; forgotten when no longer.
  await page.click('#keep');
  await page.waitForFunction(() => /kept on this device/.test(document.getElementById('status').textContent));
  await page.reload({ waitUntil: 'load' });
  await h.waitReady(page);
  const kept = await page.waitForFunction(() => document.querySelectorAll('#gallery button').length === 2,
    { timeout: 10000 }).then(() => true, () => false);
  check(kept, `${name}: after a reload ${await page.$$eval('#gallery button', (bs) => bs.length)} of 2 pictures kept`);
  await page.click('#keep');
  await page.reload({ waitUntil: 'load' });
  await h.waitReady(page);
  check(await page.$$eval('#gallery button', (bs) => bs.length) === 0 && !(await page.$eval('#keep', (k) => k.checked)),
    `${name}: pictures still kept after unticking`);
  check(page.errors.length === 0, `${name}: extras: ${page.errors.join(' | ')}`);
  await page.close();
  console.log('  samples, paste, 100 %, full screen, kept over a reload and forgotten');
}

// A file posted to the share target as the system does: the page that it
// is sent on to shows it.
async function shareTarget(page, server) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  await page.evaluate(async (base64) => {
    const form = new FormData();
    form.append('files', new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'shared.pic'));
    await fetch('share', { method: 'POST', body: form });
  }, fs.readFileSync(bar).toString('base64'));
  await page.goto(`${server.url}?shared`, { waitUntil: 'load' });
  const shared = await page.waitForSelector('#gallery button[data-name="shared.pic"]', { timeout: 30000 })
    .then(() => true, () => false);
  check(shared, 'a file shared with the app is not shown');
}

// A first visit keeps the page; with the server gone, it opens and reads.
async function offline(browser, server, name) {
  const page = await h.open(browser, server.url);
  await h.waitReady(page);
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active && r.active.state === 'activated';
  }, { timeout: 30000 });
  // A file shared with the app, as the system posts it to the share
  // target, opens in the page it is sent on to (Chromium: Firefox has no
  // share target).
  if (name === 'chromium') await shareTarget(page, server);
  await server.stop();
  await page.reload({ waitUntil: 'load' });
  await h.waitReady(page);
  await upload(page, bar);
  await h.waitIdle(page);
  check(await page.$$eval('#gallery button', (bs) => bs.length) === 1, 'offline: bar.pic not shown');
  await openView(page, 'bar.pic');
  check(page.errors.length === 0, `offline: ${page.errors.join(' | ')}`);
  console.log('  the page opens and reads with the server stopped');
}

async function run(name) {
  console.log(`== ${name}`);
  const started = Date.now();
  const server = await h.serve(path.resolve(site));
  const browser = await h.launch(name, work);
  try {
    const page = await earlyOpen(browser, server);
    await expected(page, name);
    await viewer(page, name);
    await page.close();
    for (const big of bigs) {
      const p = await pauses(browser, server, big, name);
      const mib = (fs.statSync(big).size / 1048576).toFixed(1);
      console.log(`  ${mib} MiB picture: longest pause ${Math.round(p.gap)} ms` +
        (p.hasLongTasks ? `, longest long task ${Math.round(p.longTask)} ms` : ''));
      check(p.longTask <= 50, `${name}: a long task of ${Math.round(p.longTask)} ms under ${path.basename(big)}`);
      check(p.gap < 100, `${name}: the page paused ${Math.round(p.gap)} ms under ${path.basename(big)}`);
    }
    await extras(browser, server, name);
    await offline(browser, server, name);
  } finally {
    await browser.close();
    await server.stop().catch(() => {});
  }
  await fromDisk(name);
  console.log(`  ${name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

async function main() {
  for (const name of browsers) {
    try {
      await run(name);
    } catch (e) {
      faults.push(`${name}: ${e.stack || e}`);
    }
  }
  for (const f of faults) console.error(f);
  console.log(faults.length === 0 ? 'app test passed' : `${faults.length} faults`);
  process.exit(faults.length === 0 ? 0 : 1);
}

main();
