// lotus-pic-reader/worker: the reading in a worker of its own (a module
// worker), so that a big file never holds the page. Each message
// {id, input, options} (input: bytes, a Blob or a File) is answered with
// {id, result}, the result of readPic(input, options), its shapes
// transferred; or {id, error} when the input was no file's bytes.
import { readPic } from './browser.js';

self.onmessage = async (event) => {
  const { id, input, options } = event.data;
  try {
    const result = await readPic(input, options);
    self.postMessage({ id, result }, result.ok && result.shapes ? [result.shapes] : []);
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};
