// Test stand-in for the engine's client until the WebAssembly engine is
// built: the same createEngine API over a worker that fakes a little UCI.
export function createEngine({ base, mode, onLine = () => {}, onExit = () => {} }) {
  const worker = new Worker(new URL('worker.js', base), { type: 'module' });
  let ended = false;
  worker.onmessage = (e) => {
    if (e.data.line !== undefined) onLine(e.data.line);
    if (e.data.exit !== undefined && !ended) {
      ended = true;
      worker.terminate();
      onExit(e.data.exit);
    }
  };
  return {
    mode: mode || (globalThis.crossOriginIsolated ? 'isolated' : 'asyncify'),
    send: (text) => worker.postMessage(text),
    terminate: () => { ended = true; worker.terminate(); },
  };
}
