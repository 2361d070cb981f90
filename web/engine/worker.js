// The engine in a Web Worker. The client's first message names the build and hands over the
// input; from then on the worker runs the engine and posts back every line it writes.
'use strict';

// Input from the client's SharedArrayBuffer ring (layout in client.js: counts [written,
// read, closed], the bytes round `data`). Reads block, so the engine never leaves its loop.
function ringInput(counts, data) {
  const WRITTEN = 0, READ = 1, CLOSED = 2;
  const waiting = () => Atomics.load(counts, WRITTEN) - Atomics.load(counts, READ);
  return {
    // End of input counts as ready, as on a closed pipe: the read then reports it.
    available: () => waiting() !== 0 || Atomics.load(counts, CLOSED) !== 0,
    read(heap, at, capacity) {
      for (;;) {
        const written = Atomics.load(counts, WRITTEN);
        const read = Atomics.load(counts, READ);
        const n = Math.min((written - read) >>> 0, capacity);
        if (n > 0) {
          for (let i = 0; i < n; ++i) heap[at + i] = data[((read >>> 0) + i) % data.length];
          Atomics.store(counts, READ, (read + n) | 0);
          return n;
        }
        if (Atomics.load(counts, CLOSED)) return 0;
        Atomics.wait(counts, WRITTEN, written);
      }
    },
  };
}

// Runs a callback as a new task, after the messages already queued. A message to ourselves
// does it (timers are clamped and throttled); in node's worker threads, where the tests run,
// such messages would come ahead of the client's for ever, and setImmediate comes after them.
function taskQueuer() {
  if (typeof setImmediate === 'function') return setImmediate;
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  return (callback) => { waiting.push(callback); channel.port2.postMessage(0); };
}

// Input posted by the client, for the Asyncify build: the engine's poll yields (afterEvents)
// so that lines posted during a search arrive, and a read with nothing there waits.
function postedInput() {
  const chunks = [];
  let offset = 0, closed = false, waiter = null;
  const runSoon = taskQueuer();
  function wake() { if (waiter) { const go = waiter; waiter = null; go(); } }
  return {
    push(bytes) { if (bytes.length) { chunks.push(bytes); wake(); } },
    close() { closed = true; wake(); },
    available: () => chunks.length > 0 || closed,
    afterEvents: (callback) => runSoon(callback),
    whenAvailable(callback) { if (chunks.length || closed) callback(); else waiter = callback; },
    read(heap, at, capacity) {
      let n = 0;
      while (n < capacity && chunks.length) {
        const chunk = chunks[0];
        const take = Math.min(capacity - n, chunk.length - offset);
        heap.set(chunk.subarray(offset, offset + take), at + n);
        n += take;
        offset += take;
        if (offset === chunk.length) { chunks.shift(); offset = 0; }
      }
      return n;
    },
  };
}

let input = null;

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'start') start(message);
  else if (message.type === 'input') input.push(message.bytes);
  else if (message.type === 'close') input.close();
};

function start({ script, counts, data }) {
  input = counts ? ringInput(counts, data) : postedInput();
  const asyncify = !counts;
  importScripts(script);
  let exited = false;
  let line = [];
  const exit = (reason) => {
    if (exited) return;
    exited = true;
    postMessage({ type: 'exit', reason });
  };
  const failed = (error) => {
    if (error && error.name === 'ExitStatus') return;  // quit has reported it
    exit(String(error && error.message || error));
  };
  // Every path out of the engine is exit(1): quit, an illegal go, a failed table allocation.
  const exitReason = (status) => (status === 1 ? 'quit' : status === 0 ? 'end' : `exit status ${status}`);
  ZorvaEngine({
    zorvaInput: input,
    // Bytes as written: the client decodes them (the engine writes a line that is not UTF-8).
    stdout: (byte) => {
      if (byte !== 10) { line.push(byte); return; }
      postMessage({ type: 'line', bytes: Uint8Array.from(line) });
      line = [];
    },
    printErr: (text) => console.warn(text),
    // Every exit() ends here (onExit is skipped while Asyncify keeps the runtime alive).
    quit: (status, toThrow) => { exit(exitReason(status)); throw toThrow; },
    onAbort: (what) => exit(`aborted: ${what}`),
  }).then((engine) => {
    try {
      const result = engine.ccall('main', 'number', [], [], { async: asyncify });
      // main returns at end of input; after a yield its return comes back as a promise.
      Promise.resolve(result).then(() => exit('end'), failed);
    } catch (error) {
      failed(error);
    }
  }, failed);
}
