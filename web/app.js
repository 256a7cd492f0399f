// app.js - the page: files in, the gallery, the large view with its info
// panel, texts and downloads. The reading runs in a worker with a time
// limit per file; everything the page needs is fetched once, at load, and
// nothing afterwards.

// A file that takes longer than this is given up and its worker replaced;
// ?limit=MS sets it.
const LIMIT_MS = Number(new URLSearchParams(location.search).get('limit')) || 20000;

const $ = (id) => document.getElementById(id);
const pictures = []; // {name, svg, url, info, texts, warning}
let current = null;

// ---- The worker: made from files fetched at load, so that replacing it
// after a time-out fetches nothing.

let workerUrl = null;
let wasmBytes = null;
let worker = null;
const queue = []; // {file, bytes?} waiting
let busy = null; // {id, name, resolve, timer}
let nextId = 1;

async function loadReader() {
  const [moduleJs, apiJs, workerJs, wasm] = await Promise.all([
    fetch('pic.js').then((r) => r.text()),
    fetch('pic_api.js').then((r) => r.text()),
    fetch('worker.js').then((r) => r.text()),
    fetch('pic.wasm').then((r) => r.arrayBuffer()),
  ]);
  workerUrl = URL.createObjectURL(new Blob([moduleJs, '\n', apiJs, '\n', workerJs],
    { type: 'text/javascript' }));
  wasmBytes = wasm;
}

function startWorker() {
  worker = new Worker(workerUrl);
  worker.postMessage({ wasm: wasmBytes.slice(0) });
  worker.onmessage = (event) => finish(event.data.id, event.data.result);
  worker.onerror = () => {
    if (busy) finish(busy.id, { status: 1, message: 'cannot read it here', broken: true });
  };
}

function finish(id, result) {
  if (!busy || busy.id !== id) return;
  clearTimeout(busy.timer);
  const done = busy;
  busy = null;
  if (result.broken) {
    worker.terminate();
    startWorker();
  }
  done.resolve(result);
  pump();
}

async function pump() {
  if (busy || queue.length === 0) return;
  const { file, resolve } = queue.shift();
  const id = nextId++;
  busy = { id, resolve: (result) => resolve(result), timer: 0 };
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (error) {
    busy = null;
    resolve({ status: 2, message: 'cannot read: ' + error.message });
    pump();
    return;
  }
  busy.timer = setTimeout(() => {
    // A file that does not finish in time must not hold the page: the
    // worker goes, a new one takes the next file.
    worker.terminate();
    startWorker();
    finish(id, { status: 1, message: `gave up after ${LIMIT_MS / 1000} s of reading` });
  }, LIMIT_MS);
  worker.postMessage({ id, bytes }, [bytes]);
}

function read(file) {
  return new Promise((resolve) => {
    queue.push({ file, resolve });
    pump();
  });
}

// ---- Files in.

async function openFiles(files) {
  const list = Array.from(files);
  if (list.length === 0) return;
  let left = list.length;
  setStatus(`Reading ${left} file${left === 1 ? '' : 's'}…`);
  await Promise.all(list.map(async (file) => {
    const result = await read(file);
    if (result.status === 0) {
      addPicture(file.name, result);
    } else {
      refuse(file.name, result.message);
    }
    left--;
    setStatus(left ? `Reading ${left} file${left === 1 ? '' : 's'}…` :
      `${pictures.length} picture${pictures.length === 1 ? '' : 's'} open.`);
  }));
  document.body.dataset.idle = 'true';
}

function setStatus(text) {
  $('status').textContent = text;
  document.body.dataset.idle = 'false';
}

function refuse(name, message) {
  const li = document.createElement('li');
  li.textContent = `${name}: ${message}`;
  li.dataset.name = name;
  $('refused').append(li);
}

function baseName(name) {
  return name.replace(/\.[^.]*$/, '') || name;
}

function addPicture(name, result) {
  const picture = {
    name,
    svg: result.svg,
    url: URL.createObjectURL(new Blob([result.svg], { type: 'image/svg+xml' })),
    info: result.info,
    texts: result.texts,
    warning: result.warning,
  };
  pictures.push(picture);
  $('empty').hidden = true;
  const li = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.name = name;
  const img = document.createElement('img');
  img.decoding = 'async';
  img.src = picture.url;
  img.alt = '';
  const label = document.createElement('span');
  label.className = 'name';
  label.textContent = name;
  button.append(img, label);
  if (picture.warning) {
    const early = document.createElement('span');
    early.className = 'early';
    early.textContent = 'ends early';
    button.append(early);
  }
  button.setAttribute('aria-label', `${name}: open the large view`);
  button.addEventListener('click', () => show(picture));
  li.append(button);
  $('gallery').append(li);
}

// ---- The large view.

const view = { scale: 1, x: 0, y: 0 };

function applyView() {
  $('large').style.transform = `translate(${view.x}px, ${view.y}px) scale(${view.scale})`;
}

function fit() {
  const stage = $('stage').getBoundingClientRect();
  const img = $('large');
  const w = img.naturalWidth || 1, h = img.naturalHeight || 1;
  view.scale = Math.min(stage.width / w, stage.height / h);
  view.x = Math.round((stage.width - w * view.scale) / 2);
  view.y = Math.round((stage.height - h * view.scale) / 2);
  applyView();
}

function zoom(factor, cx, cy) {
  const stage = $('stage').getBoundingClientRect();
  if (cx === undefined) { cx = stage.width / 2; cy = stage.height / 2; }
  const scale = Math.min(64, Math.max(0.05, view.scale * factor));
  view.x = cx - (cx - view.x) * (scale / view.scale);
  view.y = cy - (cy - view.y) * (scale / view.scale);
  view.scale = scale;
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

function show(picture) {
  current = picture;
  $('viewer').hidden = false;
  $('viewer-title').textContent = picture.name;
  const img = $('large');
  img.alt = `The picture ${picture.name}`;
  img.onload = fit;
  img.src = picture.url;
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
  const texts = $('texts');
  texts.replaceChildren(...picture.texts.map((t) => {
    const li = document.createElement('li');
    li.textContent = t;
    return li;
  }));
  const svg = $('download-svg');
  svg.href = picture.url;
  svg.download = `${baseName(picture.name)}.svg`;
  $('stage').focus();
  $('viewer').scrollIntoView({ block: 'start' });
}

function close() {
  $('viewer').hidden = true;
  const back = [...document.querySelectorAll('#gallery button')]
    .find((b) => current && b.dataset.name === current.name);
  current = null;
  if (back) back.focus();
}

// The PNG: the SVG drawn into a canvas of the chosen width.
async function downloadPng() {
  if (!current) return;
  const width = Math.round(Number($('png-width').value));
  if (!(width >= 16 && width <= 8192)) {
    $('png-width').setCustomValidity('a width from 16 to 8192 pixels');
    $('png-width').reportValidity();
    return;
  }
  $('png-width').setCustomValidity('');
  // The height as pictool gives it for --width: from the frame's sides.
  const { left, top, right, bottom } = current.info.frame;
  const height = Math.max(1, Math.round(width * (Math.abs(top - bottom) || 1) /
    (Math.abs(right - left) || 1)));
  const img = new Image();
  img.src = current.url;
  await img.decode();
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').drawImage(img, 0, 0, width, height);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = `${baseName(current.name)}.png`;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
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
  $('zoom-in').addEventListener('click', () => zoom(1.25));
  $('zoom-out').addEventListener('click', () => zoom(0.8));
  $('zoom-reset').addEventListener('click', fit);
  $('close').addEventListener('click', close);
  $('download-png').addEventListener('click', downloadPng);
  const stage = $('stage');
  stage.addEventListener('wheel', (e) => {
    e.preventDefault();
    const r = stage.getBoundingClientRect();
    zoom(e.deltaY < 0 ? 1.15 : 1 / 1.15, e.clientX - r.left, e.clientY - r.top);
  }, { passive: false });
  let drag = null;
  stage.addEventListener('pointerdown', (e) => {
    drag = { x: e.clientX - view.x, y: e.clientY - view.y };
    stage.setPointerCapture(e.pointerId);
    stage.classList.add('dragging');
  });
  stage.addEventListener('pointermove', (e) => {
    if (!drag) return;
    view.x = e.clientX - drag.x;
    view.y = e.clientY - drag.y;
    applyView();
  });
  const stop = () => { drag = null; stage.classList.remove('dragging'); };
  stage.addEventListener('pointerup', stop);
  stage.addEventListener('pointercancel', stop);
  $('viewer').addEventListener('keydown', (e) => {
    const step = 40;
    const keys = {
      ArrowLeft: () => { view.x += step; applyView(); },
      ArrowRight: () => { view.x -= step; applyView(); },
      ArrowUp: () => { view.y += step; applyView(); },
      ArrowDown: () => { view.y -= step; applyView(); },
      '+': () => zoom(1.25), '=': () => zoom(1.25), '-': () => zoom(0.8),
      '0': fit, Escape: close,
    };
    if (e.target.tagName === 'INPUT' && e.key !== 'Escape') return;
    if (keys[e.key]) {
      e.preventDefault();
      keys[e.key]();
    }
  });
  window.addEventListener('resize', () => { if (current) fit(); });
}

wire();
loadReader().then(() => {
  startWorker();
  setStatus('Ready.');
  document.body.dataset.idle = 'true';
  document.body.dataset.ready = 'true';
}, (error) => {
  setStatus(`The reader could not be loaded: ${error}`);
});
