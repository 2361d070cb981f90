// Runs a built browser engine under node as a plain program: standard input to the engine,
// its lines to standard output, its end as the exit status (1 after an exit(), 0 at end of
// input, as natively). It goes through the page's own client.js and worker.js, with node's
// worker threads standing in for Web Workers.
//
//   node --no-experimental-fetch node_engine.mjs ENGINE_DIR isolated|asyncify
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Worker as ThreadWorker } from 'node:worker_threads';

const [engineDir, mode] = process.argv.slice(2);
if (!engineDir || !['isolated', 'asyncify'].includes(mode)) {
  fs.writeSync(2, 'usage: node_engine.mjs ENGINE_DIR isolated|asyncify\n');
  process.exit(2);
}

// The worker's side of a Web Worker: self, postMessage, onmessage and importScripts.
const WORKER_GLOBALS = `
const { parentPort, workerData } = require('node:worker_threads');
const { fileURLToPath } = require('node:url');
const location = new URL(workerData.url);
globalThis.self = globalThis;
self.postMessage = (message) => parentPort.postMessage(message);
// Hidden while a build sets itself up, so that it takes itself for node and finds its .wasm
// beside it.
const loadScripts = (...urls) => {
  for (const url of urls) {
    const factory = require(fileURLToPath(new URL(url, location)));
    globalThis.ZorvaEngine = (options) => {
      delete globalThis.importScripts;
      try { return factory(options); } finally { globalThis.importScripts = loadScripts; }
    };
  }
};
globalThis.importScripts = loadScripts;
parentPort.on('message', (data) => self.onmessage({ data }));
require('node:vm').runInThisContext(require('node:fs').readFileSync(fileURLToPath(location), 'utf8'),
                                    { filename: fileURLToPath(location) });
`;

globalThis.Worker = class {
  constructor(url) {
    this.thread = new ThreadWorker(WORKER_GLOBALS, { eval: true, workerData: { url: String(url) } });
    this.thread.on('message', (data) => this.onmessage?.({ data }));
    this.thread.on('error', (error) => this.onerror?.({ message: String(error && error.stack || error) }));
  }
  postMessage(message) { this.thread.postMessage(message); }
  terminate() { this.thread.terminate(); }
};

// client.js is an ES module in a folder without a package.json of its own.
const clientSource = fs.readFileSync(path.join(engineDir, 'client.js'), 'utf8');
const { createEngine } = await import('data:text/javascript,' + encodeURIComponent(clientSource));

const NEWLINE = Buffer.from('\n');
// node may have made the output pipe non-blocking.
function writeAll(bytes) {
  for (let at = 0; at < bytes.length;) {
    try {
      at += fs.writeSync(1, bytes, at);
    } catch (error) {
      if (error.code !== 'EAGAIN') throw error;
    }
  }
}

const engine = createEngine({
  base: pathToFileURL(path.resolve(engineDir) + '/'),
  mode,
  raw: true,
  onLine: (bytes) => writeAll(Buffer.concat([bytes, NEWLINE])),
  onExit: (reason) => {
    if (reason === 'quit') process.exit(1);
    if (reason === 'end') process.exit(0);
    fs.writeSync(2, `engine ended: ${reason}\n`);
    process.exit(3);
  },
});
process.stdin.on('data', (bytes) => engine.write(new Uint8Array(bytes)));
process.stdin.on('end', () => engine.close());
