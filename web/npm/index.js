// lotus-pic-reader: a Lotus PIC file's bytes in, pictool's reading out (its
// exit status, message or warning, the SVG, the facts of `pictool info
// --json` and the texts), from the same WebAssembly build as the PIC
// viewer's page. The module's bytes are inside the package: nothing is
// fetched, in Node as in a browser.
import createPicModule from './pic_module.js';
import wasmBase64 from './pic_wasm.js';
import { picRead } from './pic_api.js';

function wasmBytes() {
  const text = atob(wasmBase64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function bytesOf(input) {
  if (input instanceof Uint8Array) return input;
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError('read() takes the bytes of a file: a Uint8Array, an ArrayBuffer or a view of one');
}

// A reader of its own (an instance of the module): read() takes one file's
// bytes at a time and answers at once.
export async function createReader() {
  const Module = await createPicModule({ wasmBinary: wasmBytes() });
  return {
    read(input) {
      return picRead(Module, bytesOf(input));
    },
  };
}

let shared = null;

// One file through a reader that the package keeps.
export async function readPic(input) {
  shared = shared || createReader();
  return (await shared).read(input);
}
