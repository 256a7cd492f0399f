// draw.js - the drawing, off the page's thread: a picture's SVG (as the
// module writes it) read back into its shapes once, then drawn onto an
// OffscreenCanvas at the size it is shown, for each thumbnail, each zoom
// step of the large view and each PNG. Messages:
//   {id, key, svg: Blob, width, height, ax, ay, e, f, png?, slot?}
// draws picture `key` on a canvas of width x height device pixels, a point
// (x, y) of the viewBox landing at (ax x + e, ay y + f), and answers
// {id, bitmap} (an ImageBitmap) or, with `png`, {id, blob}. A request of a
// `slot` is dropped when a later one of the same slot waits behind it.
// {forget: key} lets a picture's shapes go.
'use strict';

const shapes = new Map(); // key -> {promise of the parsed picture}
const KEEP = 6; // pictures whose shapes stay parsed

const UNESCAPE = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };
const unescape = (s) => s.replace(/&(lt|gt|amp|quot|apos);/g, (_, e) => UNESCAPE[e]);

function attributes(text) {
  const a = {};
  const re = /([\w:-]+)="([^"]*)"/g;
  for (let m = re.exec(text); m; m = re.exec(text)) a[m[1]] = m[2];
  return a;
}

// The SVG writer's document: a root with a viewBox, a background rect, then
// groups of lines, polygons and texts, each group giving its members the
// attributes they share. A text's y is its baseline; a turned one stands
// at the point of its translate, its baseline y along the turned frame.
function parse(svg) {
  const root = /<svg [^>]*viewBox="0 0 ([\d.e+-]+) ([\d.e+-]+)"/.exec(svg);
  const picture = { width: Number(root[1]), height: Number(root[2]), background: '#ffffff', shapes: [] };
  const re = /<(\/g|g|rect|line|polygon|text)\b([^>]*?)\/?>(?:([^<]*)<\/text>)?/g;
  const groups = [];
  let shared = {};
  for (let m = re.exec(svg); m; m = re.exec(svg)) {
    if (m[1] === 'g') {
      groups.push(shared);
      shared = { ...shared, ...attributes(m[2]) };
      continue;
    }
    if (m[1] === '/g') {
      shared = groups.pop() || {};
      continue;
    }
    const a = { ...shared, ...attributes(m[2]) };
    switch (m[1]) {
    case 'rect':
      picture.background = a.fill;
      break;
    case 'line': {
      const p = [+a.x1, +a.y1, +a.x2, +a.y2];
      picture.shapes.push({ kind: 0, pen: a.stroke, points: p, box: box(p) });
      break;
    }
    case 'polygon': {
      const p = a.points.split(/[ ,]/).map(Number);
      picture.shapes.push({ kind: 1, pen: a.stroke, brush: a.fill, evenOdd: a['fill-rule'] === 'evenodd',
        points: p, box: box(p) });
      break;
    }
    default: {
      const turned = /translate\(([^ ]+) ([^)]+)\) rotate\(([^)]+)\)/.exec(a.transform || '');
      picture.shapes.push({
        kind: 2, pen: a.fill, text: unescape(m[3] || ''),
        x: turned ? +turned[1] : +(a.x || 0), y: turned ? +turned[2] : +(a.y || 0),
        baseline: turned ? +(a.y || 0) : 0, turn: turned ? Number(turned[3]) : 0,
        font: `${a['font-style'] === 'italic' ? 'italic ' : ''}${a['font-weight'] === 'bold' ? 'bold ' : ''}`,
        size: +a['font-size'], family: unescape(a['font-family'] || 'sans-serif'),
        align: a['text-anchor'] === 'middle' ? 'center' : a['text-anchor'] === 'end' ? 'right' : 'left',
      });
    }
    }
  }
  return picture;
}

function box(p) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (let i = 0; i < p.length; i += 2) {
    x0 = Math.min(x0, p[i]); x1 = Math.max(x1, p[i]);
    y0 = Math.min(y0, p[i + 1]); y1 = Math.max(y1, p[i + 1]);
  }
  return [x0, y0, x1, y1];
}

function pictureOf(key, svg) {
  let entry = shapes.get(key);
  if (!entry) {
    entry = svg.text().then(parse);
    if (shapes.size >= KEEP) shapes.delete(shapes.keys().next().value);
  } else {
    shapes.delete(key);
  }
  shapes.set(key, entry);
  return entry;
}

// The shapes as cairo draws them: hairlines of one device pixel, polygons
// filled then outlined, texts on the baselines that the SVG gives.
function draw(ctx, picture, r) {
  const { ax, ay, e, f } = r;
  const X = (x) => ax * x + e, Y = (y) => ay * y + f;
  ctx.fillStyle = picture.background;
  ctx.fillRect(X(0), Y(0), ax * picture.width, ay * picture.height);
  ctx.lineWidth = 1;
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'miter';
  // What lies outside the canvas (with a margin for the hairlines) is not
  // drawn; at a deep zoom that is nearly everything.
  const vx0 = (-2 - e) / ax, vx1 = (r.width + 2 - e) / ax;
  const vy0 = (-2 - f) / ay, vy1 = (r.height + 2 - f) / ay;
  const outside = (b) => b[2] < vx0 || b[0] > vx1 || b[3] < vy0 || b[1] > vy1;
  ctx.textBaseline = 'alphabetic';
  let lastFont = '';
  let open = null; // the pen of the lines gathered in the current path
  const strokeLines = () => {
    if (open !== null) {
      ctx.strokeStyle = open;
      ctx.stroke();
      open = null;
    }
  };
  for (const s of picture.shapes) {
    if (s.kind === 0) {
      if (outside(s.box)) continue;
      if (open !== s.pen) {
        strokeLines();
        ctx.beginPath();
        open = s.pen;
      }
      ctx.moveTo(X(s.points[0]), Y(s.points[1]));
      ctx.lineTo(X(s.points[2]), Y(s.points[3]));
      continue;
    }
    strokeLines();
    if (s.kind === 1) {
      if (outside(s.box)) continue;
      const p = s.points;
      ctx.beginPath();
      for (let i = 0; i < p.length; i += 2) {
        if (i === 0) ctx.moveTo(X(p[i]), Y(p[i + 1]));
        else ctx.lineTo(X(p[i]), Y(p[i + 1]));
      }
      ctx.closePath();
      ctx.fillStyle = s.brush;
      ctx.fill(s.evenOdd ? 'evenodd' : 'nonzero');
      ctx.strokeStyle = s.pen;
      ctx.stroke();
      continue;
    }
    const px = s.size * ay;
    if (px < 0.5 || s.text === '') continue;
    // A text stands within its height times its length of its point.
    const tx = X(s.x), ty = Y(s.y), reach = px * (s.text.length + 1);
    if (tx + reach < 0 || tx - reach > r.width || ty + reach < 0 || ty - reach > r.height) continue;
    const font = `${s.font}${px}px ${s.family}`;
    if (font !== lastFont) ctx.font = lastFont = font;
    const turn = (s.turn * Math.PI) / 180, cos = Math.cos(turn), sin = Math.sin(turn);
    ctx.setTransform(cos, sin, -sin, cos, tx, ty);
    if (ctx.textAlign !== s.align) ctx.textAlign = s.align;
    ctx.fillStyle = s.pen;
    ctx.fillText(s.text, 0, s.baseline * ay);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }
  strokeLines();
}

const waiting = [];
let running = null; // the request being drawn
let busy = false;

self.onmessage = (event) => {
  const m = event.data;
  if (m.forget !== undefined) {
    shapes.delete(m.forget);
    return;
  }
  if (m.slot !== undefined) {
    for (let i = waiting.length - 1; i >= 0; i--) {
      if (waiting[i].slot === m.slot) {
        self.postMessage({ id: waiting[i].id, dropped: true });
        waiting.splice(i, 1);
      }
    }
    if (running && running.slot === m.slot) running.dropped = true;
  }
  waiting.push(m);
  if (!busy) work();
};

async function work() {
  busy = true;
  while (waiting.length) {
    const m = (running = waiting.shift());
    try {
      const picture = await pictureOf(m.key, m.svg);
      // A later request of the same slot may have come while the SVG was read.
      if (m.dropped) {
        self.postMessage({ id: m.id, dropped: true });
        continue;
      }
      const canvas = new OffscreenCanvas(Math.max(1, m.width), Math.max(1, m.height));
      draw(canvas.getContext('2d'), picture, m);
      if (m.png) {
        self.postMessage({ id: m.id, blob: await canvas.convertToBlob({ type: 'image/png' }) });
      } else {
        const bitmap = canvas.transferToImageBitmap();
        self.postMessage({ id: m.id, bitmap }, [bitmap]);
      }
    } catch (error) {
      self.postMessage({ id: m.id, error: String(error) });
    }
  }
  running = null;
  busy = false;
}
