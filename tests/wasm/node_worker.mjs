// The browser engine's client under node: node's worker threads stand in for Web Workers,
// so client.js and worker.js run as they are.
import fs from 'node:fs';
import path from 'node:path';
import { Worker as ThreadWorker } from 'node:worker_threads';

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

class ThreadAsWebWorker {
  constructor(url) {
    this.thread = new ThreadWorker(WORKER_GLOBALS, { eval: true, workerData: { url: String(url) } });
    this.thread.on('message', (data) => this.onmessage?.({ data }));
    this.thread.on('error', (error) => this.onerror?.({ message: String(error && error.stack || error) }));
  }
  postMessage(message) { this.thread.postMessage(message); }
  terminate() { this.thread.terminate(); }
}

// createEngine of ENGINE_DIR/client.js (an ES module in a folder without a package.json).
export async function loadClient(engineDir) {
  globalThis.Worker = ThreadAsWebWorker;
  const source = fs.readFileSync(path.join(engineDir, 'client.js'), 'utf8');
  return (await import('data:text/javascript,' + encodeURIComponent(source))).createEngine;
}


