// The engine in a Web Worker. The client's first message names the build and hands over the
// input; from then on the worker runs the engine and posts back every line it writes.
'use strict';

// Input from the client's SharedArrayBuffer ring (see client.js). Reads block, so the
// engine never leaves its loop.
function ringInput({ bytesWritten, bytesRead, closed, signal, data }) {
  const load = (word) => Atomics.load(word, 0);
  return {
    // End of input counts as ready, as on a closed pipe: the read then reports it.
    available: () => load(bytesWritten) !== load(bytesRead) || load(closed) !== 0,
    read(heap, at, capacity) {
      for (;;) {
        // Any change after this load wakes the wait below at once.
        const seen = load(signal);
        const done = load(bytesRead);
        const n = Math.min((load(bytesWritten) - done) >>> 0, capacity);
        if (n > 0) {
          for (let i = 0; i < n; ++i) heap[at + i] = data[((done >>> 0) + i) % data.length];
          Atomics.store(bytesRead, 0, (done + n) | 0);
          return n;
        }
        if (load(closed)) return 0;
        Atomics.wait(signal, 0, seen);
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

function start({ script, ring }) {
  input = ring ? ringInput(ring) : postedInput();
  const asyncify = !ring;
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
