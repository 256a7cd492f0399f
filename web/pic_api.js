// pic_api.js - one PIC file through the WebAssembly module: the bytes in,
// pictool's outcome out (its exit status, message or warning, the SVG, and
// what the info panel shows). Loaded by the page's worker and by the Node
// tests, so it is a plain script that also exports itself to Node.
'use strict';

// The end kinds in the module's order, and their names in the panel.
const PIC_ENDINGS = ['end opcode', 'other opcode', 'end of file'];

// Reads `bytes` (a Uint8Array) with `Module`, an instance of createPicModule.
function picRead(Module, bytes) {
  const at = Module._web_input(bytes.length);
  if (at === 0 && bytes.length !== 0) {
    return { status: 1, message: 'not enough memory to convert it' };
  }
  Module.HEAPU8.set(bytes, at);
  const status = Module._web_read();
  const text = (ptr) => Module.UTF8ToString(ptr);
  const result = { status, message: text(Module._web_message()) };
  if (status !== 0) {
    return result;
  }
  const svgAt = Module._web_svg();
  // The SVG is plain ASCII apart from the texts, which are UTF-8.
  result.svg = new TextDecoder().decode(
    Module.HEAPU8.subarray(svgAt, svgAt + Module._web_svg_size()));
  result.warning = text(Module._web_warning());
  const texts = [];
  for (let i = 0, n = Module._web_text_count(); i < n; i++) {
    texts.push(text(Module._web_text(i)));
  }
  const kind = Module._web_ending_kind();
  result.info = {
    format: text(Module._web_format()),
    size: Module._web_size(),
    lines: Module._web_count(0),
    polygons: Module._web_count(1),
    texts: Module._web_count(2),
    frame: [0, 1, 2, 3].map((edge) => Module._web_frame(edge)),
    ending: {
      kind: PIC_ENDINGS[kind],
      offset: Module._web_ending_offset(),
      opcode: kind === 2 ? null : Module._web_ending_opcode(),
      text: text(Module._web_ending()),
      early: kind !== 0,
    },
  };
  result.texts = texts;
  return result;
}

if (typeof module !== 'undefined') {
  module.exports = { picRead };
}
