// draw.js - a picture's shape list (shape_list.js) drawn onto a canvas's
// 2D context, as cairo draws it for pictool's PNG: hairlines of one device
// pixel, polygons filled then outlined, texts placed by the edges of the
// font's cell. The geometry is the list's, as the host side placed it
// (text_geometry.h): nothing is measured here.
//
// drawShapeList(ctx, list, view, control) draws a point (x, y) of the page
// at (ax x + e, ay y + f) on a canvas of `width` x `height` device pixels
// (view = {width, height, ax, ay, e, f}, optionally `clip` = [x0, y0, x1,
// y1] in device pixels: only that part is drawn). It works in slices of
// `control.sliceMs` (default 40) and between them gives the thread back:
// `control.stopped()` true ends the drawing (the promise answers false),
// `control.progress(fraction)` hears how far it got. Shapes wholly outside
// the canvas (or the clip) are not drawn.
'use strict';

// Gives the thread back for a moment, so that the messages waiting for it
// (a newer request) are handled first: a timer, which comes after them (a
// message to itself, or scheduler.yield(), may come back before them).
function YIELD() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

const KIND = 3, EVEN_ODD = 4;
const ALIGN = ['left', 'right', 'center'];

async function drawShapeList(ctx, list, view, control = {}) {
  const { ax, ay, e, f } = view;
  const slice = control.sliceMs || 40;
  const colours = new Map();
  const css = (c) => {
    let s = colours.get(c);
    if (s === undefined) colours.set(c, (s = cssColour(c)));
    return s;
  };
  const [cx0, cy0, cx1, cy1] = view.clip || [0, 0, view.width, view.height];
  ctx.save();
  if (view.clip) {
    ctx.beginPath();
    ctx.rect(cx0, cy0, cx1 - cx0, cy1 - cy0);
    ctx.clip();
  }
  ctx.fillStyle = css(list.background);
  ctx.fillRect(e, f, ax * list.width, ay * list.height);
  ctx.lineWidth = 1;
  ctx.lineCap = 'butt';
  ctx.lineJoin = 'miter';
  ctx.textBaseline = 'alphabetic';
  // The part of the page on the canvas, with a margin for the hairlines;
  // when the whole page is there nothing needs to be culled.
  const vx0 = (cx0 - 2 - e) / ax, vx1 = (cx1 + 2 - e) / ax;
  const vy0 = (cy0 - 2 - f) / ay, vy1 = (cy1 + 2 - f) / ay;
  const cull = vx0 > 0 || vy0 > 0 || vx1 < list.width || vy1 < list.height;
  const { ops, pens, brushes, corners, coords, sizes, turns, baselines, fonts, ends, text, families } = list;
  let lastFont = '';
  let align = '';
  let open = -1; // the pen of the lines gathered in the current path
  const strokeLines = () => {
    if (open !== -1) {
      ctx.strokeStyle = css(open);
      ctx.stroke();
      open = -1;
    }
  };
  let c = 0, p = 0, t = 0;
  let sliceEnd = performance.now() + slice;
  const n = ops.length;
  for (let i = 0; i < n; i++) {
    if ((i & 1023) === 1023 && performance.now() > sliceEnd) {
      strokeLines();
      if (control.progress) control.progress(i / n);
      await YIELD();
      if (control.stopped && control.stopped()) {
        ctx.restore();
        return false;
      }
      sliceEnd = performance.now() + slice;
    }
    const op = ops[i];
    const kind = op & KIND;
    if (kind === 0) {
      const x0 = coords[c], y0 = coords[c + 1], x1 = coords[c + 2], y1 = coords[c + 3];
      c += 4;
      if (cull && ((x0 < vx0 && x1 < vx0) || (x0 > vx1 && x1 > vx1) ||
          (y0 < vy0 && y1 < vy0) || (y0 > vy1 && y1 > vy1))) continue;
      if (open !== pens[i]) {
        strokeLines();
        ctx.beginPath();
        open = pens[i];
      }
      ctx.moveTo(ax * x0 + e, ay * y0 + f);
      ctx.lineTo(ax * x1 + e, ay * y1 + f);
      continue;
    }
    strokeLines();
    if (kind === 1) {
      const count = corners[p], brush = brushes[p];
      p++;
      const from = c;
      c += 2 * count;
      if (cull) {
        let bx0 = Infinity, by0 = Infinity, bx1 = -Infinity, by1 = -Infinity;
        for (let k = from; k < c; k += 2) {
          const x = coords[k], y = coords[k + 1];
          if (x < bx0) bx0 = x;
          if (x > bx1) bx1 = x;
          if (y < by0) by0 = y;
          if (y > by1) by1 = y;
        }
        if (bx1 < vx0 || bx0 > vx1 || by1 < vy0 || by0 > vy1) continue;
      }
      ctx.beginPath();
      for (let k = from; k < c; k += 2) {
        if (k === from) ctx.moveTo(ax * coords[k] + e, ay * coords[k + 1] + f);
        else ctx.lineTo(ax * coords[k] + e, ay * coords[k + 1] + f);
      }
      ctx.closePath();
      ctx.fillStyle = css(brush);
      ctx.fill(op & EVEN_ODD ? 'evenodd' : 'nonzero');
      ctx.strokeStyle = css(pens[i]);
      ctx.stroke();
      continue;
    }
    const from = t === 0 ? 0 : ends[t - 1], to = ends[t];
    const px = sizes[t] * ay, turn = turns[t], font = fonts[t], baseline = baselines[t] * ay;
    const tx = ax * coords[c] + e, ty = ay * coords[c + 1] + f;
    c += 2;
    t++;
    if (px < 0.5 || from === to) continue;
    // A text stands within its height times its length of its point.
    const reach = px * (to - from + 1);
    if (tx + reach < cx0 || tx - reach > cx1 || ty + reach < cy0 || ty - reach > cy1) continue;
    const name = `${font & 2 ? 'italic ' : ''}${font & 1 ? 'bold ' : ''}${px}px ${families[font >> 2]}`;
    if (name !== lastFont) ctx.font = lastFont = name;
    const across = ALIGN[(op >> 3) & 3];
    if (align !== across) ctx.textAlign = align = across;
    ctx.fillStyle = css(pens[i]);
    if (turn === 0) {
      ctx.fillText(text.slice(from, to), tx, ty + baseline);
    } else {
      const r = (turn * Math.PI) / 180, cos = Math.cos(r), sin = Math.sin(r);
      ctx.setTransform(cos, sin, -sin, cos, tx, ty);
      ctx.fillText(text.slice(from, to), 0, baseline);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    }
  }
  strokeLines();
  ctx.restore();
  return true;
}

// The view that fits a page of w x h into a canvas of width x height.
function fitView(list, width, height) {
  const s = Math.min(width / list.width, height / list.height);
  return { width, height, ax: s, ay: s, e: (width - list.width * s) / 2, f: (height - list.height * s) / 2 };
}
