// worker.js - the reading, off the page's thread. The page builds this
// worker from pic.js, shape_list.js, pic_api.js and this file, and hands it
// the wasm bytes first; then each message is one file: {id, bytes, svg?},
// answered by {id, result} in pic_api.js's form, with the info's SHA-256,
// and for a read picture its size in CSS pixels (the module's, at 96 dots
// per inch, as a browser sizes an SVG), its texts as one string with where each ends
// (`text`, `ends`), and the shape list as it is (transferred); or, with
// `svg`, the SVG alone as a Blob. A message {id, pixels: {page, width,
// height}} asks the size in pixels of a page drawn that wide or high, as
// pictool sizes its PNG: {id, result: {ok, pixels}}.
'use strict';

let ready = null;
// A module whose memory grew past this asks the page to end this worker
// after its file (`spent`), so that a big picture's memory goes back to the
// system at once.
const HEAP_KEPT = 64 << 20;

self.onmessage = async (event) => {
  const message = event.data;
  if (message.wasm) {
    ready = createPicModule({ wasmBinary: message.wasm });
    return;
  }
  let result;
  const transfer = [];
  try {
    const Module = await ready;
    if (message.pixels) {
      const { page, width, height } = message.pixels;
      result = { ok: true, pixels: picPixels(Module, page, width, height) };
    } else if (message.svg) {
      const read = picRead(Module, new Uint8Array(message.bytes), { svg: true });
      result = read.ok ? { ok: true, svg: new Blob([read.svg], { type: 'image/svg+xml' }) } : read;
    } else {
      // The digest first: the module may take the bytes' memory.
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', message.bytes));
      result = picRead(Module, new Uint8Array(message.bytes));
      result.info.sha256 = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      if (result.ok) {
        const list = openShapeList(result.shapes);
        result.cssSize = result.pixels;
        result.page = [list.width, list.height];
        result.text = list.text;
        result.ends = list.ends.slice();
        transfer.push(result.shapes, result.ends.buffer);
      }
    }
    if (Module.HEAPU8.length > HEAP_KEPT) result.spent = true;
  } catch (error) {
    // A fault of the module: this file fails, and the page starts a fresh
    // worker for the next.
    result = { ok: false, status: 1, error: 'cannot read it here: ' + error, broken: true };
  }
  self.postMessage({ id: message.id, result }, transfer);
};
