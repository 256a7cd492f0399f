// worker.js - the reading, off the page's thread. The page builds this
// worker from pic.js, pic_api.js and this file, and hands it the wasm bytes
// first; then each message is one file: {id, bytes}, answered by {id,
// result} in pic_api.js's form, but for the SVG, handed over as a Blob
// (`svg`) with its size in CSS pixels (`inches` x 96, as a browser sizes
// it), and the texts as one string, each ended by a NUL: the page's thread
// takes either at once, whatever their length.
'use strict';

let ready = null;

self.onmessage = async (event) => {
  const message = event.data;
  if (message.wasm) {
    ready = createPicModule({ wasmBinary: message.wasm });
    return;
  }
  let result;
  try {
    const Module = await ready;
    // The digest first: the module may take the bytes' memory.
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', message.bytes));
    result = picRead(Module, new Uint8Array(message.bytes));
    result.info.sha256 = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    if (result.status === 0) {
      const head = /width="([\d.]+)in" height="([\d.]+)in"/.exec(result.svg.slice(0, 400));
      result.cssSize = [Number(head[1]) * 96, Number(head[2]) * 96];
      result.svg = new Blob([result.svg], { type: 'image/svg+xml' });
      result.texts = result.texts.map((t) => t + '\0').join('');
    }
  } catch (error) {
    // A fault of the module: this file fails, and the page starts a fresh
    // worker for the next.
    result = { status: 1, message: 'cannot read it here: ' + error, broken: true };
  }
  self.postMessage({ id: message.id, result });
};
