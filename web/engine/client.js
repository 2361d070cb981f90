// The page's side of the engine: a Web Worker that runs one of the two builds. Lines written
// with send() are the engine's standard input; each line it writes goes to onLine.
//
// Input paths: the isolated build (pages served with cross-origin isolation) blocks in its
// reads on a SharedArrayBuffer ring written here, so its polls during a search see every
// byte at once, as a native program's do; the Asyncify build takes lines by postMessage and
// yields to the worker's event loop at each poll to receive them.

// The ring, shared with the worker: `bytesWritten` and `bytesRead` count the bytes so far
// (modulo 2^32), the bytes go round `data`, `closed` marks the end of input, and `signal`
// counts every change the client makes, for the worker to wait on.
const RING_BYTES = 1 << 20;
const sharedWord = () => new Int32Array(new SharedArrayBuffer(Int32Array.BYTES_PER_ELEMENT));

const BUILDS = { isolated: 'zorva.js', asyncify: 'zorva-async.js' };

// `raw: true` hands onLine each line's bytes instead of its text (for the node test adapter).
export function createEngine({ base = new URL('./', import.meta.url), mode, onLine = () => {},
                               onExit = () => {}, raw = false } = {}) {
  if (mode === undefined) mode = globalThis.crossOriginIsolated ? 'isolated' : 'asyncify';
  if (!(mode in BUILDS)) throw new Error(`unknown engine mode ${mode}`);
  const worker = new Worker(new URL('worker.js', base));
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  let ended = false;

  const ring = mode !== 'isolated' ? null : {
    bytesWritten: sharedWord(), bytesRead: sharedWord(), closed: sharedWord(), signal: sharedWord(),
    data: new Uint8Array(new SharedArrayBuffer(RING_BYTES)),
  };
  const pending = [];  // bytes that found no room in the ring yet
  let closing = false, retry = null;
  worker.postMessage({ type: 'start', script: BUILDS[mode], ring });

  function finish(reason) {
    if (ended) return;
    ended = true;
    clearTimeout(retry);
    worker.terminate();
    onExit(reason);
  }

  worker.onmessage = (event) => {
    const message = event.data;
    if (ended) return;
    if (message.type === 'line') onLine(raw ? message.bytes : decoder.decode(message.bytes));
    else if (message.type === 'exit') finish(message.reason);
  };
  worker.onerror = (event) => {
    event.preventDefault?.();
    finish(event.message || 'the engine could not be loaded');
  };

  function signal() {
    Atomics.add(ring.signal, 0, 1);
    Atomics.notify(ring.signal, 0);
  }

  // Moves what fits into the ring; the engine is busy when it does not, so try again soon.
  function flush() {
    retry = null;
    while (pending.length) {
      const bytes = pending[0];
      const written = Atomics.load(ring.bytesWritten, 0);
      const room = RING_BYTES - ((written - Atomics.load(ring.bytesRead, 0)) >>> 0);
      const n = Math.min(room, bytes.length);
      for (let i = 0; i < n; ++i) ring.data[((written >>> 0) + i) % RING_BYTES] = bytes[i];
      Atomics.store(ring.bytesWritten, 0, (written + n) | 0);
      signal();
      if (n < bytes.length) {
        pending[0] = bytes.subarray(n);
        retry = setTimeout(flush, 5);
        return;
      }
      pending.shift();
    }
    if (closing) {
      Atomics.store(ring.closed, 0, 1);
      signal();
    }
  }

  // Raw bytes to standard input (the node test adapter passes its own input through).
  function write(bytes) {
    if (ended || closing) return;
    if (mode === 'isolated') {
      pending.push(bytes);
      if (!retry) flush();
    } else {
      worker.postMessage({ type: 'input', bytes });
    }
  }

  return {
    mode,
    send(line) { write(encoder.encode(line + '\n')); },
    write,
    // Ends standard input: the engine meets end of input, as a native program's closed pipe.
    close() {
      if (ended || closing) return;
      closing = true;
      if (mode === 'isolated') { if (!retry) flush(); } else worker.postMessage({ type: 'close' });
    },
    terminate() {
      ended = true;
      clearTimeout(retry);
      worker.terminate();
    },
  };
}
