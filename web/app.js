// app.js - the page: files in, the gallery, the large view over it with its
// info panel, the chart's data, texts and downloads. The reading runs in one worker, with a
// time limit per file, which hands back each picture's shape list; the
// drawing runs in another (draw_worker.js), which keeps the shape lists and
// hands back bitmaps of the size shown: the page's own thread never
// rasterises a picture. Everything the page needs is fetched once, at load (or taken
// from the page itself in its single-file form), and nothing afterwards.

// A file that takes longer than this is given up and its worker replaced;
// ?limit=MS sets it.
const LIMIT_MS = Number(new URLSearchParams(location.search).get('limit')) || 20000;
// Texts listed at a time in the side panel.
const TEXTS_AT_ONCE = 500;
// The thumbnails' size in CSS pixels (their boxes are 4:3).
const THUMB = [256, 192];

const $ = (id) => document.getElementById(id);
const TITLE = document.title;
const pictures = []; // {key, name, file, info, data, dataCsv, text, ends, warning, cssSize, page, button, thumb}
let current = null;
let nextKey = 1;

// ---- The page's parts: fetched from its folder, or, in the single-file
// page, read from the script elements that hold them.

async function part(name, binary) {
  const inside = document.querySelector(`script[data-part="${name}"]`);
  if (inside) {
    if (!binary) return inside.textContent;
    return Uint8Array.from(atob(inside.textContent.trim()), (c) => c.charCodeAt(0)).buffer;
  }
  const response = await fetch(name);
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  return binary ? response.arrayBuffer() : response.text();
}

// ---- The reading worker: made from parts fetched at load, so that
// replacing it after a time-out fetches nothing.

let workerUrl = null;
let wasmBytes = null;
let worker = null;
const queue = []; // {file, resolve} waiting
let busy = null; // {id, resolve, timer}
let nextId = 1;

async function loadReader() {
  const [moduleJs, listJs, apiJs, workerJs, drawJs, zipJs, drawWorkerJs, wasm] = await Promise.all([
    part('pic.js'), part('shape_list.js'), part('pic_api.js'), part('worker.js'), part('draw.js'),
    part('zip.js'), part('draw_worker.js'), part('pic.wasm', true),
  ]);
  workerUrl = URL.createObjectURL(new Blob([moduleJs, '\n', listJs, '\n', apiJs, '\n', workerJs],
    { type: 'text/javascript' }));
  drawUrl = URL.createObjectURL(new Blob([listJs, '\n', drawJs, '\n', zipJs, '\n', drawWorkerJs],
    { type: 'text/javascript' }));
  wasmBytes = wasm;
}

function startWorker() {
  worker = new Worker(workerUrl);
  worker.postMessage({ wasm: wasmBytes.slice(0) });
  worker.onmessage = (event) => finish(event.data.id, event.data.result);
  worker.onerror = () => {
    if (busy) finish(busy.id, { ok: false, error: 'cannot read it here', broken: true });
  };
}

function finish(id, result) {
  if (!busy || busy.id !== id) return;
  clearTimeout(busy.timer);
  const done = busy;
  busy = null;
  if (result.broken || result.spent) {
    // A fault, or a module whose memory a big picture grew: a fresh worker.
    worker.terminate();
    startWorker();
  }
  done.resolve(result);
  pump();
}

// The next file to the worker; files opened before the worker is there
// wait for it.
async function pump() {
  if (!worker || busy || queue.length === 0) return;
  const { file, svg, pixels, resolve } = queue.shift();
  const id = nextId++;
  busy = { id, resolve, timer: 0 };
  if (pixels) {
    worker.postMessage({ id, pixels });
    return;
  }
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (error) {
    busy = null;
    resolve({ ok: false, error: 'cannot read: ' + error.message });
    pump();
    return;
  }
  busy.timer = setTimeout(() => {
    // A file that does not finish in time must not hold the page: the
    // worker goes, a new one takes the next file.
    worker.terminate();
    startWorker();
    finish(id, { ok: false, error: `gave up after ${LIMIT_MS / 1000} s of reading` });
  }, LIMIT_MS);
  worker.postMessage({ id, bytes, svg }, [bytes]);
}

// Reads `file` into its shape list, or with `svg` into its SVG (a Blob).
function read(file, svg = false) {
  return new Promise((resolve) => {
    queue.push({ file, svg, resolve });
    pump();
  });
}

// The pixels, [width, height], of `picture` drawn `width` wide, as the
// module sizes pictool's PNG for --width; null when the reading worker
// could not answer.
async function pixelsOf(picture, width) {
  const answer = await new Promise((resolve) => {
    queue.push({ pixels: { page: viewBox(picture), width, height: 0 }, resolve });
    pump();
  });
  return answer.pixels || null;
}

// ---- The drawing worker.

let drawUrl = null;
let drawer = null;
const drawing = new Map(); // id -> {resolve, progress}
let drawerGeneration = 0; // which drawer holds the pictures' shape lists

function startDrawer() {
  drawer = new Worker(drawUrl);
  drawerGeneration++;
  drawer.onmessage = (event) => {
    const m = event.data;
    const waiting = drawing.get(m.id);
    if (!waiting) return;
    if (m.progress !== undefined) {
      if (waiting.progress) waiting.progress(m.progress);
      return;
    }
    drawing.delete(m.id);
    waiting.resolve(m);
  };
  drawer.onerror = () => {
    // A drawing that failed fails alone; a fresh worker draws the next,
    // from the shape lists read again.
    for (const waiting of drawing.values()) waiting.resolve({ error: 'the drawing failed' });
    drawing.clear();
    drawer.terminate();
    startDrawer();
  };
}

// Hands a picture's shape list to the drawer, which keeps it.
function keepShapes(picture, shapes) {
  drawer.postMessage({ keep: picture.key, shapes }, [shapes]);
  picture.drawer = drawerGeneration;
}

// Draws `picture` on a canvas of width x height device pixels, the page's
// point (x, y) at (ax x + e, ay y + f); `progress` hears how far a long
// drawing got.
async function drawPicture(picture, request, progress) {
  if (picture.drawer !== drawerGeneration) {
    const again = await read(picture.file);
    if (!again.ok) return { error: again.error };
    if (picture.drawer !== drawerGeneration) keepShapes(picture, again.shapes);
  }
  return new Promise((resolve) => {
    const id = nextId++;
    drawing.set(id, { resolve, progress });
    drawer.postMessage({ id, key: picture.key, ...request });
  });
}

// ---- Files in, and what the page says of them.

let pending = 0; // files opened and not yet read, of every batch
const spoken = { text: '', at: 0, timer: 0 };

// The status line, which a screen reader reads out: while files are read
// it changes at most once a second.
function setStatus(text, now) {
  clearTimeout(spoken.timer);
  const wait = now ? 0 : spoken.at + 1000 - performance.now();
  if (wait > 0) {
    spoken.timer = setTimeout(() => setStatus(text, true), wait);
    return;
  }
  spoken.at = performance.now();
  $('status').textContent = text;
}

function plural(n, word) {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}

function tellProgress() {
  const idle = pending === 0;
  if (idle) {
    setStatus(`${plural(pictures.length, 'picture')} open.`, true);
  } else {
    setStatus(`Reading ${plural(pending, 'file')}…`, false);
  }
  document.body.dataset.idle = String(idle);
}

async function openFiles(files) {
  const list = Array.from(files);
  if (list.length === 0) return;
  const first = pending === 0;
  pending += list.length;
  document.body.dataset.idle = 'false';
  setStatus(`Reading ${plural(pending, 'file')}…`, first);
  await Promise.all(list.map(async (file) => {
    const result = await read(file);
    if (result.ok) {
      addPicture(file, result);
    } else {
      refuse(file.name, result.error);
    }
    pending--;
    tellProgress();
  }));
}

function refuse(name, message) {
  const li = document.createElement('li');
  li.textContent = `${name}: ${message}`;
  li.dataset.name = name;
  $('refused').append(li);
  $('refusals').hidden = false;
}

function baseName(name) {
  return name.replace(/\.[^.]*$/, '') || name;
}

function addPicture(file, result) {
  const name = file.name;
  const twin = pictures.find((p) => p.info.sha256 === result.info.sha256);
  if (twin) {
    // The same bytes again: shown once.
    refuse(name, twin.name === name ? 'already open' : `already open as ${twin.name}`);
    return;
  }
  const picture = {
    key: nextKey++,
    name,
    file,
    info: result.info,
    data: result.data,
    dataCsv: result.dataCsv,
    text: result.text,
    ends: result.ends,
    warning: result.warning,
    cssSize: result.cssSize,
    page: result.page,
  };
  keepShapes(picture, result.shapes);
  pictures.push(picture);
  keepFile(picture);
  $('empty').hidden = true;
  $('download-all').hidden = false;
  const li = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.name = name;
  const { lines, polygons, texts: textCount } = picture.info.counts;
  button.dataset.counts = `${lines} ${polygons} ${textCount}`;
  // The button's name is what it shows: the file's name, and that the
  // picture ends early when it does.
  const thumb = document.createElement('canvas');
  thumb.width = 1;
  thumb.height = 1;
  const label = document.createElement('span');
  label.className = 'name';
  label.textContent = name;
  button.append(thumb, label);
  if (picture.warning) {
    const early = document.createElement('span');
    early.className = 'early';
    early.textContent = 'ends early';
    button.append(early);
  }
  button.addEventListener('click', () => show(picture));
  li.append(button);
  picture.button = button;
  $('gallery').append(li);
  drawThumbnail(picture, thumb);
}

// The page's size in frame units, as the shape list gives it.
function viewBox(picture) {
  return [picture.page[0] || 1, picture.page[1] || 1];
}

async function drawThumbnail(picture, thumb) {
  const dpr = Math.min(2, window.devicePixelRatio || 1);
  const width = Math.round(THUMB[0] * dpr), height = Math.round(THUMB[1] * dpr);
  const [w, h] = viewBox(picture);
  const s = Math.min(width / w, height / h);
  const e = (width - w * s) / 2, f = (height - h * s) / 2;
  const answer = await drawPicture(picture, { width, height, ax: s, ay: s, e, f });
  if (answer.bitmap) {
    // The canvas's size is the bitmap's, for the stand-in to copy it whole.
    thumb.width = width;
    thumb.height = height;
    thumb.getContext('bitmaprenderer').transferFromImageBitmap(answer.bitmap);
    picture.thumb = { canvas: thumb, s, e, f };
    picture.button.dataset.drawn = 'true';
  }
}

// Until the large view's first bitmap comes, the thumbnail stands in for
// it, scaled to where the picture will be.
async function standIn(picture) {
  if (!picture.thumb) return;
  const { canvas, s, e, f } = picture.thumb;
  const bitmap = await createImageBitmap(canvas);
  if (current !== picture || shown) {
    bitmap.close();
    return;
  }
  const [w] = viewBox(picture);
  const k = (view.scale * picture.cssSize[0]) / (w * s);
  const target = $('view');
  target.getContext('bitmaprenderer').transferFromImageBitmap(bitmap);
  target.style.width = `${canvas.width * k}px`;
  target.style.height = `${canvas.height * k}px`;
  target.style.transform = `translate(${view.x - e * k}px, ${view.y - f * k}px)`;
  target.hidden = false;
}

function removePicture(picture) {
  const at = pictures.indexOf(picture);
  if (at < 0) return;
  pictures.splice(at, 1);
  picture.button.parentElement.remove();
  drawer.postMessage({ forget: picture.key });
  forgetFile(picture);
  if (pictures.length === 0) {
    // Nothing left to draw: a fresh drawer, with none of the memory of
    // what was drawn.
    drawer.terminate();
    startDrawer();
  }
  $('empty').hidden = pictures.length > 0;
  $('download-all').hidden = pictures.length === 0;
  setStatus(`${picture.name} removed; ${plural(pictures.length, 'picture')} open.`, true);
  return at;
}

// ---- The large view: a bitmap of the stage's size, drawn for the view
// in force; between a change of view and its bitmap, the last bitmap is
// moved and scaled to stand where its picture now stands.

const view = { scale: 1, x: 0, y: 0, fitted: true };
let shown = null; // the view of the bitmap on screen: {picture, scale, x, y}
let redrawTimer = 0;

function stageSize() {
  const r = $('stage').getBoundingClientRect();
  return [r.width, r.height];
}

function applyView() {
  if (!current) return;
  const [cw, ch] = current.cssSize;
  const frame = $('large');
  frame.style.width = `${cw}px`;
  frame.style.height = `${ch}px`;
  frame.style.transform = `translate(${view.x}px, ${view.y}px) scale(${view.scale})`;
  const canvas = $('view');
  if (shown && shown.picture === current) {
    const k = view.scale / shown.scale;
    canvas.style.transform = `translate(${view.x - shown.x * k}px, ${view.y - shown.y * k}px) scale(${k})`;
  }
  $('stage').dataset.drawn = 'false';
  $('stage').dataset.progress = 'Drawing…';
  $('zoom-level').textContent = `${Math.round(view.scale * 100)} %`;
  clearTimeout(redrawTimer);
  redrawTimer = setTimeout(redraw, 30);
}

async function redraw() {
  if (!current) return;
  const picture = current;
  const at = { picture, scale: view.scale, x: view.x, y: view.y };
  const dpr = window.devicePixelRatio || 1;
  const [sw, sh] = stageSize();
  const [w, h] = viewBox(picture);
  const [cw, ch] = picture.cssSize;
  const stage = $('stage');
  const answer = await drawPicture(picture, {
    slot: 'view', width: Math.round(sw * dpr), height: Math.round(sh * dpr),
    ax: (dpr * view.scale * cw) / w, ay: (dpr * view.scale * ch) / h, e: dpr * view.x, f: dpr * view.y,
  }, (fraction) => {
    if (current === picture) stage.dataset.progress = `Drawing… ${Math.floor(fraction * 100)} %`;
  });
  // How the large view's bitmaps came, for the checks: drawn, moved,
  // reused, or stopped by a newer view.
  const how = answer.stopped ? 'stopped' : answer.how;
  if (how) stage.dataset[how] = String(Number(stage.dataset[how] || 0) + 1);
  if (!answer.bitmap) return;
  if (current !== picture) {
    answer.bitmap.close();
    return;
  }
  const canvas = $('view');
  canvas.getContext('bitmaprenderer').transferFromImageBitmap(answer.bitmap);
  stage.dataset.drawMs = String(Math.round(answer.ms));
  canvas.style.width = `${sw}px`;
  canvas.style.height = `${sh}px`;
  canvas.hidden = false;
  shown = at;
  const same = view.scale === at.scale && view.x === at.x && view.y === at.y;
  if (same) {
    canvas.style.transform = 'none';
    $('stage').dataset.drawn = 'true';
  } else {
    applyView();
  }
}

// The stage's margin round a fitted picture, in CSS pixels (the downloads
// have none).
const PADDING = 16;

function fit() {
  if (!current) return;
  const [sw, sh] = stageSize();
  const [w, h] = current.cssSize;
  const pad = Math.min(PADDING, sw / 8, sh / 8);
  view.scale = Math.max(0.01, Math.min((sw - 2 * pad) / w, (sh - 2 * pad) / h));
  view.x = Math.round((sw - w * view.scale) / 2);
  view.y = Math.round((sh - h * view.scale) / 2);
  view.fitted = true;
  applyView();
}

// The picture at its natural size (an SVG's in a browser), its centre at
// the stage's.
function actualSize() {
  if (!current) return;
  const [sw, sh] = stageSize();
  const [w, h] = current.cssSize;
  view.x = Math.round(sw / 2 - (sw / 2 - view.x) / view.scale);
  view.y = Math.round(sh / 2 - (sh / 2 - view.y) / view.scale);
  view.scale = 1;
  if (w <= sw && h <= sh) {
    view.x = Math.round((sw - w) / 2);
    view.y = Math.round((sh - h) / 2);
  }
  view.fitted = false;
  applyView();
}

function zoom(factor, cx, cy) {
  const [sw, sh] = stageSize();
  if (cx === undefined) { cx = sw / 2; cy = sh / 2; }
  const scale = Math.min(64, Math.max(0.05, view.scale * factor));
  view.x = cx - (cx - view.x) * (scale / view.scale);
  view.y = cy - (cy - view.y) * (scale / view.scale);
  view.scale = scale;
  view.fitted = false;
  applyView();
}

function pan(dx, dy) {
  view.x += dx;
  view.y += dy;
  view.fitted = false;
  applyView();
}

// The facts of `pictool info --json`, in its order.
function infoRows(p) {
  const i = p.info;
  const b = i.bounds;
  return [
    ['Format', `${i.format} (PRONOM ${i.pronom})`],
    ['Verdict', i.verdict],
    ['Size', `${i.size} bytes`],
    ['SHA-256', i.sha256],
    ['Lines', i.counts.lines],
    ['Polygons', i.counts.polygons],
    ['Texts', i.counts.texts],
    ['Colour changes', i.counts.colourChanges],
    ['Bounds', b ? `left ${b.left}, bottom ${b.bottom}, right ${b.right}, top ${b.top}` : 'nothing drawn'],
    ['Ended', i.ended],
  ];
}

// The texts but the empty ones, TEXTS_AT_ONCE at a time, so that a picture
// of many texts does not hold the page while they are laid out: taken from
// the one string of them where they end, never split up whole.
const texts = { picture: null, next: 0, shown: 0 };

function nonEmptyTexts(picture) {
  if (picture.nonEmpty === undefined) {
    let n = 0;
    for (let i = 0, from = 0; i < picture.ends.length; from = picture.ends[i++]) {
      if (picture.ends[i] > from) n++;
    }
    picture.nonEmpty = n;
  }
  return picture.nonEmpty;
}

function moreTexts() {
  const p = texts.picture;
  const items = [];
  const { ends, text } = p;
  let i = texts.next;
  for (; i < ends.length && items.length < TEXTS_AT_ONCE; i++) {
    const from = i === 0 ? 0 : ends[i - 1];
    if (ends[i] === from) continue;
    const li = document.createElement('li');
    li.textContent = text.slice(from, ends[i]);
    items.push(li);
  }
  texts.next = i;
  texts.shown += items.length;
  $('texts').append(...items);
  const left = nonEmptyTexts(p) - texts.shown;
  $('more-texts').hidden = left === 0;
  $('more-texts').textContent = `Show more texts (${left} left)`;
}

// The fields of one CSV line as `pictool data` writes them (RFC 4180).
function csvFields(line) {
  const fields = [];
  let field = '', quoted = false;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (quoted) {
      if (c === '"' && line[i + 1] === '"') field += c, i++;
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') fields.push(field), field = '';
    else field += c;
  }
  fields.push(field);
  return fields;
}

// The Data panel: the chart's description, and its CSV as a table.
function showData(picture) {
  const data = picture.data;
  $('data').hidden = !data;
  $('data-none').hidden = Boolean(data);
  const table = $('data-table');
  table.replaceChildren();
  if (!data) return;
  $('data-description').textContent = data.description;
  // A quoted field holds no line break: the writer's texts are one line.
  const [head, ...rows] = picture.dataCsv.split('\n').filter((l) => l !== '').map(csvFields);
  const tr = document.createElement('tr');
  for (const name of head) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = name;
    tr.append(th);
  }
  table.append(tr);
  for (const row of rows) {
    const line = document.createElement('tr');
    row.forEach((value, i) => {
      const cell = document.createElement(i === 0 ? 'th' : 'td');
      if (i === 0) cell.scope = 'row';
      cell.textContent = value;
      line.append(cell);
    });
    table.append(line);
  }
}

function downloadCsv() {
  if (!current || !current.data) return;
  save(new Blob([current.dataCsv], { type: 'text/csv' }), `${baseName(current.name)}.csv`);
}

function setInert(on) {
  for (const el of document.querySelectorAll('body > header, body > main')) el.inert = on;
  document.documentElement.classList.toggle('viewing', on);
}

// Another open picture beside the one on view: the choices, and its
// drawing fitted to the width it has.
function fillCompare(picture) {
  const select = $('compare-with');
  const chosen = select.value;
  select.replaceChildren(new Option('nothing', ''));
  for (const p of pictures) {
    if (p !== picture) select.append(new Option(p.name, String(p.key), false, String(p.key) === chosen));
  }
  drawCompare();
}

async function drawCompare() {
  const key = Number($('compare-with').value);
  const other = pictures.find((p) => p.key === key);
  const figure = $('compare');
  figure.hidden = !other;
  if (!other) return;
  const canvas = $('compare-view');
  canvas.dataset.drawn = 'false';
  $('compare-name').textContent = other.name;
  canvas.setAttribute('aria-label', `The picture ${other.name}, beside ${current.name}`);
  const dpr = Math.min(2, window.devicePixelRatio || 1);
  const cssWidth = Math.max(100, figure.getBoundingClientRect().width - 2);
  const [w, h] = viewBox(other);
  const width = Math.round(cssWidth * dpr);
  const height = Math.max(1, Math.round((width * other.cssSize[1]) / other.cssSize[0]));
  const answer = await drawPicture(other, { slot: 'compare', width, height, ax: width / w, ay: height / h, e: 0, f: 0 });
  if (!answer.bitmap || Number($('compare-with').value) !== key) {
    if (answer.bitmap) answer.bitmap.close();
    return;
  }
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('bitmaprenderer').transferFromImageBitmap(answer.bitmap);
  canvas.dataset.drawn = 'true';
}

function show(picture) {
  const opening = !current;
  current = picture;
  shown = null;
  setInert(true);
  $('viewer').hidden = false;
  $('viewer-title').textContent = picture.name;
  $('view').hidden = true;
  // A chart's description is the picture's text alternative.
  $('view').setAttribute('aria-label', picture.data
    ? `The picture ${picture.name}: ${picture.data.description}` : `The picture ${picture.name}`);
  showData(picture);
  $('stage').setAttribute('aria-label', `The picture ${picture.name}; arrow keys pan, + and - zoom`);
  const info = $('info');
  info.replaceChildren();
  for (const [key, value] of infoRows(picture)) {
    const dt = document.createElement('dt');
    dt.textContent = key;
    const dd = document.createElement('dd');
    dd.textContent = String(value);
    info.append(dt, dd);
  }
  $('warning').hidden = !picture.warning;
  $('warning').textContent = picture.warning ? `Warning: ${picture.warning}` : '';
  $('texts').replaceChildren();
  Object.assign(texts, { picture, next: 0, shown: 0 });
  moreTexts();
  $('texts-none').hidden = nonEmptyTexts(picture) > 0;
  $('texts').hidden = nonEmptyTexts(picture) === 0;
  const at = pictures.indexOf(picture);
  const focused = document.activeElement;
  $('previous').disabled = at <= 0;
  $('next').disabled = at >= pictures.length - 1;
  // A button that has just disabled itself hands the focus to its twin.
  if (focused && focused.disabled) {
    const other = focused.id === 'next' ? $('previous') : $('next');
    (other.disabled ? $('stage') : other).focus();
  }
  document.title = `${picture.name} – Lotus PIC viewer`;
  fillCompare(picture);
  $('stage').style.setProperty('--ratio', String(picture.cssSize[0] / picture.cssSize[1]));
  fit();
  standIn(picture);
  if (opening) {
    $('stage').focus();
    // Back closes the view, as it would a page of its own.
    history.pushState({ viewing: true }, '');
  }
}

function step(by) {
  const at = pictures.indexOf(current) + by;
  if (current && at >= 0 && at < pictures.length) show(pictures[at]);
}

// Closes the view: Back, or its button and Escape, which go back in the
// history the view pushed.
function close() {
  if (current && history.state && history.state.viewing) {
    history.back();
    return;
  }
  leaveView();
}

function leaveView() {
  if (!current) return;
  const back = current.button;
  $('viewer').hidden = true;
  setInert(false);
  document.title = TITLE;
  current = null;
  shown = null;
  texts.picture = null;
  if (back.isConnected) back.focus();
  else $('files').focus();
}

function removeCurrent() {
  const at = removePicture(current);
  if (pictures.length === 0) {
    leaveView();
    if (history.state && history.state.viewing) history.back();
    $('files').focus();
    return;
  }
  show(pictures[Math.min(at, pictures.length - 1)]);
  $('stage').focus();
}

// The PNG: drawn by the drawing worker at the chosen width, the height as
// pictool gives it for --width, from the frame's sides.
async function downloadPng() {
  if (!current) return;
  const input = $('png-width');
  const width = Math.round(Number(input.value));
  if (!(width >= 16 && width <= 8192)) {
    input.setCustomValidity('a width from 16 to 8192 pixels');
    input.reportValidity();
    return;
  }
  input.setCustomValidity('');
  const picture = current;
  const [w, h] = viewBox(picture);
  const height = Math.max(1, Math.round((width * h) / w));
  const answer = await drawPicture(picture, {
    png: true, width, height, ax: width / w, ay: height / h, e: 0, f: 0,
  });
  if (!answer.blob) {
    setStatus(`${picture.name}: the PNG could not be made (${answer.error})`, true);
    return;
  }
  $('png-form').dataset.drawMs = String(Math.round(answer.ms));
  save(answer.blob, `${baseName(picture.name)}.png`);
}

// The picture as a PNG of `width` pixels, drawn by the drawing worker; null
// with the reason told when it fails.
async function pngOf(picture, width) {
  const [w, h] = viewBox(picture);
  const pixels = await pixelsOf(picture, width);
  if (!pixels) {
    setStatus(`${picture.name}: the image could not be made (no size)`, true);
    return null;
  }
  const [pw, ph] = pixels;
  const answer = await drawPicture(picture, { png: true, width: pw, height: ph, ax: pw / w, ay: ph / h, e: 0, f: 0 });
  if (!answer.blob) setStatus(`${picture.name}: the image could not be made (${answer.error})`, true);
  return answer.blob || null;
}

// The picture on view to the clipboard, as an image 1600 pixels wide.
async function copyImage() {
  if (!current) return;
  const picture = current;
  const blob = await pngOf(picture, 1600);
  if (!blob) return;
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
    setStatus(`${picture.name} copied as an image.`, true);
  } catch (error) {
    setStatus(`${picture.name} could not be copied: ${error.message}`, true);
  }
}

// Prints the picture on view alone, on a page of its own (style.css's
// print rules show nothing else).
async function printPicture() {
  if (!current) return;
  const picture = current;
  const blob = await pngOf(picture, 2400);
  if (!blob) return;
  const img = $('print-picture');
  if (img.src) URL.revokeObjectURL(img.src);
  img.alt = picture.name;
  img.src = URL.createObjectURL(blob);
  await img.decode().catch(() => {});
  window.print();
}

// The SVG, pictool's to the byte: made when asked for, by reading the file
// again into it.
async function downloadSvg() {
  if (!current) return;
  const picture = current;
  const result = await read(picture.file, true);
  if (!result.ok) {
    setStatus(`${picture.name}: the SVG could not be made (${result.error})`, true);
    return;
  }
  save(result.svg, `${baseName(picture.name)}.svg`);
}

// Every open picture's SVG in one ZIP, each named after its file (a
// second of the same name numbered).
async function downloadAll() {
  if (pictures.length === 0) return;
  setStatus(`Making the SVG of ${plural(pictures.length, 'picture')}…`, true);
  const used = new Map();
  const files = [];
  for (const picture of pictures) {
    const result = await read(picture.file, true);
    if (!result.ok) continue;
    const base = baseName(picture.name);
    const n = (used.get(base) || 0) + 1;
    used.set(base, n);
    files.push({ name: n === 1 ? `${base}.svg` : `${base} (${n}).svg`, blob: result.svg });
  }
  const answer = await new Promise((resolve) => {
    const id = nextId++;
    drawing.set(id, { resolve });
    drawer.postMessage({ id, zip: files });
  });
  if (!answer.blob) {
    setStatus(`The ZIP could not be made (${answer.error})`, true);
    return;
  }
  save(answer.blob, 'pictures.zip');
  setStatus(`${plural(files.length, 'picture')} in pictures.zip.`, true);
}

function save(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}

// ---- Pointers: one drags the picture, two pinch it.

function wirePointers(stage) {
  const pointers = new Map(); // pointerId -> {x, y}
  let gesture = null; // {x, y, distance} of the pointers' centre at the last move
  const centre = () => {
    const ps = [...pointers.values()];
    const x = ps.reduce((s, p) => s + p.x, 0) / ps.length;
    const y = ps.reduce((s, p) => s + p.y, 0) / ps.length;
    const distance = ps.length > 1 ? Math.hypot(ps[0].x - ps[1].x, ps[0].y - ps[1].y) : 0;
    return { x, y, distance };
  };
  const restart = () => {
    gesture = pointers.size ? centre() : null;
    stage.classList.toggle('dragging', pointers.size > 0);
  };
  stage.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || pointers.size >= 2) return;
    e.preventDefault();
    stage.focus({ preventScroll: true });
    stage.setPointerCapture(e.pointerId);
    pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    restart();
  });
  stage.addEventListener('pointermove', (e) => {
    if (!pointers.has(e.pointerId)) return;
    pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
    const now = centre();
    if (gesture.distance > 0 && now.distance > 0) {
      const r = stage.getBoundingClientRect();
      zoom(now.distance / gesture.distance, now.x - r.left, now.y - r.top);
    }
    pan(now.x - gesture.x, now.y - gesture.y);
    gesture = now;
  });
  const stop = (e) => {
    if (!pointers.delete(e.pointerId)) return;
    restart();
  };
  stage.addEventListener('pointerup', stop);
  stage.addEventListener('pointercancel', stop);
  // The browser's own drag of what is under the pointer never starts.
  stage.addEventListener('dragstart', (e) => e.preventDefault());
  stage.addEventListener('wheel', (e) => {
    e.preventDefault();
    const r = stage.getBoundingClientRect();
    zoom(e.deltaY < 0 ? 1.15 : 1 / 1.15, e.clientX - r.left, e.clientY - r.top);
  }, { passive: false });
}

// ---- Wiring.

function wire() {
  $('files').addEventListener('change', (e) => {
    openFiles(e.target.files);
    e.target.value = '';
  });
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (e) => {
    if (e.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    openFiles(e.dataTransfer.files);
  });
  $('clear-refused').addEventListener('click', () => {
    $('refused').replaceChildren();
    $('refusals').hidden = true;
    $('files').focus();
  });
  $('zoom-in').addEventListener('click', () => zoom(1.25));
  $('zoom-out').addEventListener('click', () => zoom(0.8));
  $('zoom-reset').addEventListener('click', fit);
  $('zoom-actual').addEventListener('click', actualSize);
  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else $('viewer').requestFullscreen().catch(() => {});
  });
  // Files pasted anywhere on the page are opened.
  document.addEventListener('paste', (e) => {
    const data = e.clipboardData;
    let pasted = data ? Array.from(data.files) : [];
    if (data && pasted.length === 0) {
      pasted = Array.from(data.items).filter((i) => i.kind === 'file').map((i) => i.getAsFile()).filter(Boolean);
    }
    if (pasted.length) {
      e.preventDefault();
      openFiles(pasted);
    }
  });
  for (const button of document.querySelectorAll('[data-sample]')) {
    button.addEventListener('click', () => openSample(button.dataset.sample));
  }
  $('keep').addEventListener('change', () => setKeeping($('keep').checked));
  $('reload').addEventListener('click', () => location.reload());
  $('previous').addEventListener('click', () => step(-1));
  $('next').addEventListener('click', () => step(1));
  $('remove').addEventListener('click', removeCurrent);
  $('close').addEventListener('click', close);
  $('more-texts').addEventListener('click', moreTexts);
  $('download-svg').addEventListener('click', downloadSvg);
  $('download-all').addEventListener('click', downloadAll);
  $('copy-image').addEventListener('click', copyImage);
  $('compare-with').addEventListener('change', () => {
    drawCompare();
    if (current) fit();
  });
  $('print').addEventListener('click', printPicture);
  $('download-csv').addEventListener('click', downloadCsv);
  window.addEventListener('popstate', () => {
    if (current && !(history.state && history.state.viewing)) leaveView();
  });
  // Leaving the page loses the pictures open: the browser asks first.
  window.addEventListener('beforeunload', (e) => {
    if (pictures.length > 0) {
      e.preventDefault();
      e.returnValue = '';
    }
  });
  $('png-form').addEventListener('submit', (e) => {
    e.preventDefault();
    downloadPng();
  });
  wirePointers($('stage'));
  document.addEventListener('keydown', (e) => {
    if (!current || e.altKey || e.ctrlKey || e.metaKey) return;
    const move = 40;
    const keys = {
      ArrowLeft: () => pan(move, 0), ArrowRight: () => pan(-move, 0),
      ArrowUp: () => pan(0, move), ArrowDown: () => pan(0, -move),
      '+': () => zoom(1.25), '=': () => zoom(1.25), '-': () => zoom(0.8),
      '0': fit, '1': actualSize, Escape: close, PageUp: () => step(-1), PageDown: () => step(1),
    };
    if ((e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT') && e.key !== 'Escape') return;
    if (keys[e.key]) {
      e.preventDefault();
      keys[e.key]();
    }
  });
  // A new size of the window keeps the user's zoom and what stands at the
  // stage's centre; a picture fitted to the stage is fitted again.
  let size = null;
  new ResizeObserver(() => {
    const now = stageSize();
    if (current && size && now[0] > 0) {
      if (view.fitted) {
        fit();
      } else {
        view.x += (now[0] - size[0]) / 2;
        view.y += (now[1] - size[1]) / 2;
        applyView();
      }
    }
    size = now;
  }).observe($('stage'));
}

// The page served over HTTP keeps its files for use with no network; a
// new version that takes over says so.
function keepOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  const had = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (had) $('new-version').hidden = false;
  });
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// The files shared with the app, which the service worker kept (sw.js).
async function takeShared() {
  if (!new URLSearchParams(location.search).has('shared') || !('caches' in window)) return;
  const cache = await caches.open('pic-viewer-shared');
  const files = [];
  for (const request of await cache.keys()) {
    const response = await cache.match(request);
    files.push(new File([await response.blob()], decodeURIComponent(response.headers.get('X-File-Name'))));
    await cache.delete(request);
  }
  history.replaceState(null, '', location.pathname);
  openFiles(files);
}

// ---- The charts that come with the viewer, for a first try.

async function openSample(name) {
  try {
    const response = await fetch(`samples/${name}`);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    openFiles([new File([await response.blob()], name)]);
  } catch (error) {
    setStatus(`${name} could not be loaded: ${error.message}`, true);
  }
}

// ---- Pictures kept on this device when asked, in IndexedDB: the files
// themselves, read again at the next load.

const KEPT = { db: null, on: false };

function keptStore(mode) {
  return KEPT.db.transaction('files', mode).objectStore('files');
}

function openKept() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('pic-viewer', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// Stores a picture's file; a promise of the store's answer.
function keepFile(picture) {
  if (!KEPT.on) return Promise.resolve();
  return new Promise((resolve) => {
    const request = keptStore('readwrite').put({ name: picture.name, file: picture.file }, picture.info.sha256);
    request.onsuccess = request.onerror = () => resolve();
  });
}

function forgetFile(picture) {
  if (KEPT.on) keptStore('readwrite').delete(picture.info.sha256);
}

async function setKeeping(on) {
  KEPT.on = on && KEPT.db !== null;
  if (!KEPT.db) return;
  localStorage.setItem('pic-viewer-keep', KEPT.on ? 'yes' : 'no');
  if (KEPT.on) {
    await Promise.all(pictures.map(keepFile));
  } else {
    await new Promise((resolve) => {
      const request = keptStore('readwrite').clear();
      request.onsuccess = request.onerror = () => resolve();
    });
  }
  setStatus(KEPT.on ? 'The open pictures are kept on this device.' : 'No picture is kept on this device.', true);
}

// The pictures kept at the last visit, opened again.
async function takeKept() {
  try {
    KEPT.db = await openKept();
  } catch (error) {
    document.querySelector('.keep').hidden = true;
    return;
  }
  KEPT.on = localStorage.getItem('pic-viewer-keep') === 'yes';
  $('keep').checked = KEPT.on;
  if (!KEPT.on) return;
  const request = keptStore('readonly').getAll();
  const kept = await new Promise((resolve) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve([]);
  });
  openFiles(kept.map((k) => new File([k.file], k.name)));
}

// The installed app opens the .pic files that it is asked to open (the
// manifest's file handlers).
function takeLaunchedFiles() {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async (params) => {
    if (params.files && params.files.length) {
      openFiles(await Promise.all(params.files.map((handle) => handle.getFile())));
    }
  });
}

wire();
takeLaunchedFiles();
$('samples').hidden = location.protocol === 'file:';
document.querySelector('.keep').hidden = location.protocol === 'file:';
if (location.protocol !== 'file:') {
  takeKept();
  takeShared().catch(() => {});
}
loadReader().then(() => {
  startWorker();
  startDrawer();
  document.body.dataset.ready = 'true';
  if (pending === 0) {
    setStatus('Ready.', true);
    document.body.dataset.idle = 'true';
  }
  pump();
  keepOffline();
}, (error) => {
  setStatus(`The reader could not be loaded: ${error.message || error}`, true);
});
