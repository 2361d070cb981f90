// The browser engine under node: node's worker threads stand in for Web Workers, so the
// page's client.js and worker.js run as they are. runProgram makes it a plain program with
// standard input and output, as the native ones; the npm package's command is that.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Worker as ThreadWorker } from 'node:worker_threads';

// The worker's side of a Web Worker: self, postMessage, onmessage and importScripts. The
// builds are loaded as node modules, whatever package type their folder has; emscripten's
// loader would fetch its .wasm by URL where fetch exists, which a path is not.
const WORKER_GLOBALS = `
const { parentPort, workerData } = require('node:worker_threads');
const { fileURLToPath } = require('node:url');
const { createRequire } = require('node:module');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const location = new URL(workerData.url);
globalThis.self = globalThis;
delete globalThis.fetch;
self.postMessage = (message) => parentPort.postMessage(message);
function loadModule(file) {
  const module = { exports: {} };
  vm.compileFunction(fs.readFileSync(file, 'utf8'), ['exports', 'require', 'module', '__filename', '__dirname'],
                     { filename: file })(module.exports, createRequire(file), module, file, path.dirname(file));
  return module.exports;
}
// Hidden while a build sets itself up, so that it takes itself for node and finds its .wasm
// beside it.
const loadScripts = (...urls) => {
  for (const url of urls) {
    const factory = loadModule(fileURLToPath(new URL(url, location)));
    globalThis.ZorvaEngine = (options) => {
      delete globalThis.importScripts;
      try { return factory(options); } finally { globalThis.importScripts = loadScripts; }
    };
  }
};
globalThis.importScripts = loadScripts;
parentPort.on('message', (data) => self.onmessage({ data }));
vm.runInThisContext(fs.readFileSync(fileURLToPath(location), 'utf8'), { filename: fileURLToPath(location) });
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

// createEngine of ENGINE_DIR/client.js, an ES module whatever package type its folder has.
export async function loadClient(engineDir) {
  globalThis.Worker = ThreadAsWebWorker;
  const source = fs.readFileSync(path.join(engineDir, 'client.js'), 'utf8');
  return (await import('data:text/javascript,' + encodeURIComponent(source))).createEngine;
}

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

// Standard input to the engine, its lines to standard output, its end as the exit status
// (1 after an exit(), 0 at end of input, as natively).
export async function runProgram(engineDir, mode) {
  const createEngine = await loadClient(engineDir);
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
}
