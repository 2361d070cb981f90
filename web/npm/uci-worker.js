// The engine as a plain UCI worker: each message posted to it is input (a string: a line, or
// several), each line the engine writes is posted back as a string.
//   const w = new Worker(new URL('zorva/worker', import.meta.url), { type: 'module' });
// It runs the engine in a worker of its own through client.js, with the shared-memory build
// where the page is cross-origin isolated and the Asyncify one elsewhere: the engine's reads
// block its thread, so this one stays free to take the posted lines. When the engine quits,
// this worker closes; an engine that fails (cannot load, crashes) is thrown here, and so
// reaches the page as the worker's error event.
import { createEngine } from './client.js';

const engine = createEngine({
  onLine: (line) => postMessage(line),
  onExit: (reason) => {
    if (reason !== 'quit') throw new Error(`zorva: the engine ended: ${reason}`);
    close();
  },
});

self.onmessage = (event) => engine.send(String(event.data).replace(/\r?\n$/, ''));
