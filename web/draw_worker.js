// draw_worker.js - the drawing, off the page's thread: the page builds this
// worker from shape_list.js, draw.js, zip.js and this file. Messages:
//   {id, zip: [{name, blob}]}          answered {id, blob}: one ZIP of them
//   {keep: key, shapes: ArrayBuffer}   a picture's shape list, kept here
//   {forget: key}                      lets it go
//   {id, key, width, height, ax, ay, e, f, png?, slot?}
//       draws picture `key` on a canvas of width x height device pixels, a
//       point (x, y) of the page landing at (ax x + e, ay y + f), and
//       answers {id, bitmap, ms} (an ImageBitmap, and the time its drawing
//       took) or, with `png`, {id, blob, ms}; {id, progress} (0 to 1) while
//       a long drawing runs.
// A request of a `slot` (the large view) goes before the thumbnails, and a
// later one of the same slot ends it, waiting or running: it is answered
// {id, dropped: true} (with `stopped` when it had begun). The last few
// views drawn are kept: the same view again is answered with a copy at once
// (`reused`), and one moved by whole pixels is drawn only where it is new
// (`moved`).
'use strict';

const pictures = new Map(); // key -> opened shape list
const views = []; // {key, width, height, ax, ay, e, f, canvas}, the latest first
const KEEP_VIEWS = 4;
const waiting = [];
let running = null;

self.onmessage = (event) => {
  const m = event.data;
  if (m.keep !== undefined) {
    pictures.set(m.keep, openShapeList(m.shapes));
    return;
  }
  if (m.zip) {
    Promise.all(m.zip.map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.blob.arrayBuffer()) })))
      .then((files) => self.postMessage({ id: m.id, blob: zipOf(files) }),
        (error) => self.postMessage({ id: m.id, error: String(error) }));
    return;
  }
  if (m.forget !== undefined) {
    pictures.delete(m.forget);
    for (let i = views.length - 1; i >= 0; i--) if (views[i].key === m.forget) views.splice(i, 1);
    return;
  }
  if (m.slot !== undefined) {
    for (let i = waiting.length - 1; i >= 0; i--) {
      if (waiting[i].slot === m.slot) {
        self.postMessage({ id: waiting[i].id, dropped: true });
        waiting.splice(i, 1);
      }
    }
    if (running && running.slot === m.slot) running.stopped = true;
    waiting.unshift(m);
  } else {
    waiting.push(m);
  }
  if (!running) work();
};

// The same scale, to the rounding of a zoom undone by its inverse.
const near = (a, b) => Math.abs(a - b) <= 1e-9 * Math.max(Math.abs(a), Math.abs(b));
const sameScale = (a, b) => a.key === b.key && a.width === b.width && a.height === b.height &&
  near(a.ax, b.ax) && near(a.ay, b.ay);
const whole = (v) => Math.abs(v - Math.round(v)) < 1e-6;

// A kept view that this request can start from: the same, or the same
// scale moved by whole pixels with some of it still on the canvas.
function startingView(m) {
  let best = null;
  for (const v of views) {
    if (!sameScale(v, m)) continue;
    const dx = m.e - v.e, dy = m.f - v.f;
    if (Math.abs(dx) < 1e-6 && Math.abs(dy) < 1e-6) return { v, dx: 0, dy: 0 };
    if (!best && whole(dx) && whole(dy) && Math.abs(dx) < m.width && Math.abs(dy) < m.height) {
      best = { v, dx: Math.round(dx), dy: Math.round(dy) };
    }
  }
  return best;
}

async function drawRequest(m, list) {
  const canvas = new OffscreenCanvas(Math.max(1, m.width), Math.max(1, m.height));
  const ctx = canvas.getContext('2d');
  let lastTold = performance.now();
  const control = {
    stopped: () => m.stopped === true,
    progress: (fraction) => {
      const now = performance.now();
      if (now - lastTold > 100) {
        lastTold = now;
        self.postMessage({ id: m.id, progress: fraction });
      }
    },
  };
  const from = m.slot !== undefined && !m.png ? startingView(m) : null;
  m.how = from ? (from.dx === 0 && from.dy === 0 ? 'reused' : 'moved') : 'drawn';
  if (from) {
    const { v, dx, dy } = from;
    ctx.drawImage(v.canvas, dx, dy);
    const w = m.width, h = m.height;
    const strips = [];
    if (dx > 0) strips.push([0, 0, dx, h]);
    if (dx < 0) strips.push([w + dx, 0, w, h]);
    if (dy > 0) strips.push([0, 0, w, dy]);
    if (dy < 0) strips.push([0, h + dy, w, h]);
    for (const clip of strips) {
      if (!(await drawShapeList(ctx, list, { ...m, clip }, control))) return null;
    }
  } else if (!(await drawShapeList(ctx, list, m, control))) {
    return null;
  }
  return canvas;
}

async function work() {
  while (waiting.length) {
    const m = (running = waiting.shift());
    const started = performance.now();
    try {
      const list = pictures.get(m.key);
      if (!list) throw new Error('no such picture');
      const canvas = await drawRequest(m, list);
      if (!canvas) {
        self.postMessage({ id: m.id, dropped: true, stopped: true });
        continue;
      }
      if (m.png) {
        const blob = await canvas.convertToBlob({ type: 'image/png' });
        self.postMessage({ id: m.id, blob, ms: performance.now() - started });
        continue;
      }
      if (m.slot !== undefined) {
        // Kept for the next view; the page gets a copy.
        const at = views.findIndex((v) => sameScale(v, m) && v.e === m.e && v.f === m.f);
        if (at >= 0) views.splice(at, 1);
        views.unshift({ key: m.key, width: m.width, height: m.height, ax: m.ax, ay: m.ay, e: m.e, f: m.f, canvas });
        views.length = Math.min(views.length, KEEP_VIEWS);
        const bitmap = await createImageBitmap(canvas);
        self.postMessage({ id: m.id, bitmap, how: m.how, ms: performance.now() - started }, [bitmap]);
      } else {
        const bitmap = canvas.transferToImageBitmap();
        self.postMessage({ id: m.id, bitmap, ms: performance.now() - started }, [bitmap]);
      }
    } catch (error) {
      self.postMessage({ id: m.id, error: String(error) });
    }
  }
  running = null;
}
