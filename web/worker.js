// worker.js - the reading, off the page's thread. The page builds this
// worker from pic.js, pic_api.js and this file, and hands it the wasm bytes
// first; then each message is one file: {id, bytes}, answered by {id,
// result} in pic_api.js's form.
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
  } catch (error) {
    // A fault of the module: this file fails, and the page starts a fresh
    // worker for the next.
    result = { status: 1, message: 'cannot read it here: ' + error, broken: true };
  }
  self.postMessage({ id: message.id, result });
};
