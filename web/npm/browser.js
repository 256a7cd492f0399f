// lotus-pic-reader for browsers: the module's bytes fetched from pic.wasm
// beside this file, which bundlers copy out as an asset of its own (the
// URL written as `new URL('./pic.wasm', import.meta.url)`).
import { makeApi } from './core.js';

async function wasmBytes() {
  const response = await fetch(new URL('./pic.wasm', import.meta.url));
  if (!response.ok) throw new Error(`pic.wasm: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

export const { createReader, readPic, draw } = makeApi(wasmBytes);
