// shape_list.js - the views of a picture's shape list, the bytes that the
// module's one writer makes (host/shape_list.h gives the layout): typed
// arrays over the one buffer, nothing copied but the texts, decoded once.
// Loaded by the reading and the drawing workers, and by the npm package.
'use strict';

const SHAPE_LIST_MAGIC = 0x4c53504c;
const SHAPE_LIST_VERSION = 1;

function openShapeList(buffer) {
  if (!(buffer instanceof ArrayBuffer) || buffer.byteLength < 64) {
    throw new TypeError('a shape list is an ArrayBuffer of at least 64 bytes');
  }
  const h = new Uint32Array(buffer, 0, 16);
  if (h[0] !== SHAPE_LIST_MAGIC || h[1] !== SHAPE_LIST_VERSION) {
    throw new TypeError('not a shape list of this version');
  }
  const [, , shapes, coords, polygons, texts, textBytes, , familyBytes] = h;
  const size = new Float32Array(buffer, 40, 4);
  let at = 64;
  const take = (Type, count) => {
    const view = new Type(buffer, at, count);
    at += (count * Type.BYTES_PER_ELEMENT + 3) & ~3;
    return view;
  };
  const list = {
    buffer,
    width: size[0],
    height: size[1],
    inches: [size[2], size[3]],
    background: h[9],
    ops: take(Uint8Array, shapes),
    pens: take(Uint32Array, shapes),
    brushes: take(Uint32Array, polygons),
    corners: take(Uint32Array, polygons),
    coords: take(Float32Array, coords),
    sizes: take(Float32Array, texts),
    turns: take(Float32Array, texts),
    baselines: take(Float32Array, texts),
    fonts: take(Uint32Array, texts),
    ends: take(Uint32Array, texts),
  };
  const decoder = new TextDecoder();
  list.text = decoder.decode(take(Uint8Array, textBytes));
  list.families = decoder.decode(take(Uint8Array, familyBytes)).split('\0').slice(0, -1);
  return list;
}

// Text i of an opened list.
function shapeText(list, i) {
  return list.text.slice(i === 0 ? 0 : list.ends[i - 1], list.ends[i]);
}

// The texts of an opened list, in drawing order.
function textsOf(list) {
  const texts = new Array(list.ends.length);
  for (let i = 0; i < texts.length; i++) texts[i] = shapeText(list, i);
  return texts;
}

// "#rrggbb" of a 0x00BBGGRR colour.
function cssColour(c) {
  const rgb = ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
  return '#' + rgb.toString(16).padStart(6, '0');
}

if (typeof module !== 'undefined') {
  module.exports = { openShapeList, shapeText, textsOf, cssColour };
}
