// pic_api.js - one PIC file through the WebAssembly module: the bytes in,
// pictool's outcome out (its exit status, message or warning, the SVG, and
// what the info panel shows). Loaded by the page's worker and by the Node
// tests, so it is a plain script that also exports itself to Node.
'use strict';

// Reads `bytes` (a Uint8Array) with `Module`, an instance of createPicModule.
// `info` has the members of `pictool info --json` that the page can know
// (no path, no SHA-256: the caller adds them), `ended` in pictool's words
// and the picture's `frame`.
function picRead(Module, bytes) {
  const at = Module._web_input(bytes.length);
  Module.HEAPU8.set(bytes, at);
  const status = Module._web_read();
  const text = (ptr) => Module.UTF8ToString(ptr);
  const result = {
    status,
    message: text(Module._web_message()),
    info: JSON.parse(text(Module._web_info())),
  };
  if (status !== 0) {
    return result;
  }
  const svgAt = Module._web_svg();
  // The SVG is plain ASCII apart from the texts, which are UTF-8.
  result.svg = new TextDecoder().decode(
    Module.HEAPU8.subarray(svgAt, svgAt + Module._web_svg_size()));
  result.warning = text(Module._web_warning());
  result.texts = [];
  for (let i = 0, n = Module._web_text_count(); i < n; i++) {
    result.texts.push(text(Module._web_text(i)));
  }
  return result;
}

if (typeof module !== 'undefined') {
  module.exports = { picRead };
}
