// Declarations of client.js: the engine in a Web Worker, one line at a time.

/** The two builds: `isolated` needs a cross-origin isolated page, `asyncify` runs anywhere. */
export type EngineMode = 'isolated' | 'asyncify';

interface CommonOptions {
  /** The folder with worker.js and the builds; by default client.js's own. */
  base?: string | URL;
  /** By default `isolated` where `crossOriginIsolated`, else `asyncify`. */
  mode?: EngineMode;
  /**
   * The engine's end: `'quit'` after any exit of its own (quit, an illegal go, a failed
   * table allocation), `'end'` at the end of input (after close()), else an error text.
   */
  onExit?: (reason: string) => void;
}

export interface EngineOptions extends CommonOptions {
  /** Each line the engine writes, without its newline. */
  onLine?: (line: string) => void;
  raw?: false;
}

/** onLine gets each line's bytes, not its text (the engine may write a line that is not UTF-8). */
export interface RawEngineOptions extends CommonOptions {
  onLine?: (line: Uint8Array) => void;
  raw: true;
}

export interface Engine {
  /** The build in use. */
  readonly mode: EngineMode;
  /** Writes one line (a newline is added). */
  send(line: string): void;
  /** Writes raw bytes to the engine's input. */
  write(bytes: Uint8Array): void;
  /** Ends the input: the engine then meets end of input, as at a closed pipe. */
  close(): void;
  /** Stops the worker at once; onExit is not called. */
  terminate(): void;
}

/** Starts the engine in a new Web Worker. A new engine after an exit is a new createEngine. */
export function createEngine(options?: EngineOptions): Engine;
export function createEngine(options: RawEngineOptions): Engine;
