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

import { loadClient } from './node_worker.mjs';

const createEngine = await loadClient(engineDir);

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
