// pic_api.js - one PIC file through the WebAssembly module: the bytes in,
// the reading out, as pictool reads it: the picture's shape list (or, when
// asked, its SVG), pictool's message or warning, and what the info panel
// shows. Loaded by the page's reading worker, by the npm package and by the
// Node tests, so it is a plain script that also exports itself to Node.
'use strict';

// The length of the PIC header: a file shorter than it is refused with
// words of its own rather than the generic refusal.
const PIC_HEADER_SIZE = 17;

// Reads `bytes` (a Uint8Array) with `Module`, an instance of createPicModule,
// into {ok: true, status: 0, info, warning, pixels, shapes: ArrayBuffer,
// data, dataCsv} (or `svg`, a string, with options.svg) or {ok: false, status: 1
// or 2 (pictool's exit status), error, info}. `data` is the chart's data and
// description as `pictool data` gives them (docs/chart-data.md), null for a
// picture that is no chart, and `dataCsv` its CSV. `info` has the members of `pictool info --json`
// that the page can know (no path, no SHA-256: the caller adds them),
// `ended` in pictool's words and the picture's `frame`; `pixels` is its
// size at 96 dots per inch, [width, height], as pictool's PNG has it.
function picRead(Module, bytes, options = {}) {
  const at = Module._web_input(bytes.length);
  Module.HEAPU8.set(bytes, at);
  const status = Module._web_read(options.svg ? 1 : 0);
  const text = (ptr) => Module.UTF8ToString(ptr);
  const info = JSON.parse(text(Module._web_info()));
  let result;
  if (status !== 0) {
    let error = text(Module._web_message());
    if (bytes.length === 0) error = 'the file is empty';
    else if (bytes.length < PIC_HEADER_SIZE) error = 'too short to be a PIC file';
    result = { ok: false, status, error, info };
  } else {
    const from = Module._web_output(), size = Module._web_output_size();
    const out = Module.HEAPU8.subarray(from, from + size);
    result = {
      ok: true, status, info, warning: text(Module._web_warning()),
      pixels: [Module._web_width(), Module._web_height()],
    };
    if (options.svg) {
      // The SVG is plain ASCII apart from the texts, which are UTF-8.
      result.svg = new TextDecoder().decode(out);
    } else {
      result.shapes = out.slice().buffer;
      const data = text(Module._web_data());
      result.data = data ? JSON.parse(data) : null;
      result.dataCsv = text(Module._web_data_csv());
    }
  }
  Module._web_release();
  return result;
}

// The pixels, [width, height], of a page `page` ([width, height] in frame
// units, as the shape list gives it) drawn `width` wide or `height` high
// (the other 0: in proportion), as pictool sizes its PNG.
function picPixels(Module, page, width, height = 0) {
  const [w, h] = [Math.round(page[0]), Math.round(page[1])];
  return [Module._web_pixels(w, h, width, height, 0), Module._web_pixels(w, h, width, height, 1)];
}

if (typeof module !== 'undefined') {
  module.exports = { picRead, picPixels };
}
