// lotus-pic-reader, with the module's bytes inside the package (as
// base64): nothing to fetch and nothing for a bundler to be told, in Node
// as in a browser. Node takes this entry; a browser's bundler takes
// browser.js, with pic.wasm as a file of its own, unless it imports
// 'lotus-pic-reader/inline', which is this.
import { makeApi } from './core.js';
import wasmBase64 from './pic_wasm.js';

function wasmBytes() {
  const text = atob(wasmBase64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

export const { createReader, readPic, draw } = makeApi(wasmBytes);
