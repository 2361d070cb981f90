// Compiled with tsc against the installed package (tests/npm/types.py): the README's uses
// must type-check, and the misuses marked below must not.
import { createEngine, type Engine, type EngineMode } from 'zorva';

const engine: Engine = createEngine({
  onLine: (line: string) => console.log(line.trim()),
  onExit: (reason: string) => console.log(reason),
});
const mode: EngineMode = engine.mode;
engine.send('uci');
engine.write(new TextEncoder().encode('isready\n'));
engine.close();
engine.terminate();
createEngine();
createEngine({ base: new URL('/zorva/', 'https://example.invalid/'), mode: 'asyncify' });
createEngine({ raw: true, onLine: (bytes: Uint8Array) => console.log(bytes.length, mode) });

// @ts-expect-error: raw lines are bytes, not text
createEngine({ raw: true, onLine: (line: string) => line });
// @ts-expect-error: no such build
createEngine({ mode: 'threads' });
// @ts-expect-error: send takes a line of text
engine.send(new Uint8Array(1));
