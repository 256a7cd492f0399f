// core.js - lotus-pic-reader's API over a way of getting the module's
// bytes (index.js: inside the package; browser.js: pic.wasm beside it).
//
// A Lotus PIC file's bytes in, its reading out (the
// picture's shape list, its facts, its texts, a chart's data and its
// description, the warning of a picture that ends early, or why it was
// refused), and the shape list drawn onto a
// canvas, from the same WebAssembly build as the PIC viewer's page.
import createPicModule from './pic_module.js';
import { picRead, openShapeList, textsOf, drawShapeList, fitView } from './pic_api.js';

function bytesOf(input, called) {
  if (input instanceof Uint8Array) return input;
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError(`${called}() takes the bytes of a file: a Uint8Array, an ArrayBuffer, ` +
    'a view of one, or (readPic) a Blob or File');
}

// The reading as the package gives it: a union on `ok`.
function resultOf(r, svg) {
  if (!r.ok) return { ok: false, error: r.error, info: r.info };
  const out = svg ? { ok: true, info: r.info, svg: r.svg }
    : {
      ok: true, info: r.info, shapes: r.shapes, texts: textsOf(openShapeList(r.shapes)),
      data: r.data,
    };
  if (r.warning) out.warning = r.warning;
  return out;
}

export function makeApi(wasmBytes) {
// A reader of its own (an instance of the module): read() takes one file's
// bytes at a time and answers at once.
async function createReader() {
  const Module = await createPicModule({ wasmBinary: await wasmBytes() });
  return {
    read(input, options = {}) {
      return resultOf(picRead(Module, bytesOf(input, 'read'), options), options.svg);
    },
  };
}

let shared = null;

// One file through a reader that the package keeps; a Blob or a File too.
async function readPic(input, options = {}) {
  const bytes = typeof Blob !== 'undefined' && input instanceof Blob
    ? new Uint8Array(await input.arrayBuffer()) : bytesOf(input, 'readPic');
  shared = shared || createReader();
  return (await shared).read(bytes, options);
}

// Draws a shape list (a result's `shapes`) onto a canvas (an OffscreenCanvas
// or an HTMLCanvasElement), fitted into it unless `options.view` says where;
// answers false when `options.stopped()` ended it first.
async function draw(shapes, canvas, options = {}) {
  if (!(shapes instanceof ArrayBuffer)) throw new TypeError('draw() takes a result\'s shapes, an ArrayBuffer');
  if (!canvas || typeof canvas.getContext !== 'function') {
    throw new TypeError('draw() draws onto an OffscreenCanvas or an HTMLCanvasElement');
  }
  const list = openShapeList(shapes);
  const view = options.view ? { width: canvas.width, height: canvas.height, ...options.view }
    : fitView(list, canvas.width, canvas.height);
  return drawShapeList(canvas.getContext('2d'), list, view, options);
}

return { createReader, readPic, draw };
}
