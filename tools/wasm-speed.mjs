// node --no-experimental-fetch tools/wasm-speed.mjs [--runs N] ENGINE_DIR [NATIVE_BENCH...]
//
// Speed of the browser engine under node, interleaved, several runs; prints the min and
// median of each and the ratios to the first program:
// - the benchmark: ENGINE_DIR/zorva-bench.js against each native zorva-bench given (its own
//   "Time:" figure, the searches alone, wall clock);
// - the engine itself in its two builds (isolated, Asyncify) through the client: the same
//   six positions to depth 10, timed from each go to its bestmove.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { loadClient } from '../web/npm/node-engine.mjs';

const args = process.argv.slice(2);
let runs = 5;
if (args[0] === '--runs') { runs = Number(args[1]); args.splice(0, 2); }
const [engineDir, ...natives] = args;
if (!engineDir || !(runs >= 1)) {
  console.error('usage: tools/wasm-speed.mjs [--runs N] ENGINE_DIR [NATIVE_BENCH...]');
  process.exit(2);
}

// The benchmark's positions, from its source.
const here = path.dirname(fileURLToPath(import.meta.url));
const positions = [...fs.readFileSync(path.join(here, 'bench.cpp'), 'utf8')
  .matchAll(/"(position (?:startpos|fen [^"]+))"/g)].map((m) => m[1]);

function benchSeconds(command, commandArgs) {
  const out = execFileSync(command, commandArgs, { encoding: 'utf8', cwd: fs.mkdtempSync('/tmp/wasm-speed-') });
  if (!/Nodes: 1187380\nMoves made: 8302733\n/.test(out)) throw new Error(`${command}: other totals\n${out}`);
  return Number(/Time: ([\d.]+) s/.exec(out)[1]);
}

const createEngine = await loadClient(engineDir);
function engineSeconds(mode) {
  return new Promise((resolve, reject) => {
    let total = 0, started = 0, next = 0;
    const engine = createEngine({
      base: pathToFileURL(path.resolve(engineDir) + '/'), mode,
      onLine: (line) => {
        if (line === 'uciok ') go();
        else if (line.startsWith('bestmove')) { total += performance.now() - started; go(); }
      },
      onExit: (reason) => reject(new Error(`engine ended: ${reason}`)),
    });
    function go() {
      if (next === positions.length) { engine.terminate(); resolve(total / 1000); return; }
      engine.send('ucinewgame');
      engine.send(positions[next++]);
      started = performance.now();
      engine.send('go depth 10');
    }
    engine.send('uci');
  });
}

const programs = [
  ['wasm bench (node)', () => benchSeconds(process.execPath, ['--no-experimental-fetch', path.resolve(engineDir, 'zorva-bench.js')])],
  ...natives.map((file) => [file, () => benchSeconds(path.resolve(file), [])]),
];
const engines = [['isolated', () => engineSeconds('isolated')], ['asyncify', () => engineSeconds('asyncify')]];
const times = new Map([...programs, ...engines].map(([name]) => [name, []]));
for (let run = 0; run < runs; ++run) {
  for (const [name, measure] of [...programs, ...engines]) times.get(name).push(await measure());
}

const min = (xs) => Math.min(...xs);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2; };
function report(title, group) {
  console.log(title);
  const [first] = group[0];
  for (const [name] of group) {
    const t = times.get(name), f = times.get(first);
    console.log(`  ${name.padEnd(40)} min ${min(t).toFixed(3)} s  median ${median(t).toFixed(3)} s` +
                (name === first ? '' : `   ${first} / this: min ${(min(f) / min(t)).toFixed(3)}  median ${(median(f) / median(t)).toFixed(3)}`));
  }
}
report(`benchmark, depth 10, ${runs} runs interleaved:`, programs);
report(`engine searches through the client, depth 10, ${runs} runs interleaved:`, engines);
