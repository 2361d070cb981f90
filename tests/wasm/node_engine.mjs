// Runs a built browser engine under node as a plain program (web/npm/node-engine.mjs), through
// the page's own client.js and worker.js.
//
//   node node_engine.mjs ENGINE_DIR isolated|asyncify
import fs from 'node:fs';
import { runProgram } from '../../web/npm/node-engine.mjs';

const [engineDir, mode] = process.argv.slice(2);
if (!engineDir || !['isolated', 'asyncify'].includes(mode)) {
  fs.writeSync(2, 'usage: node_engine.mjs ENGINE_DIR isolated|asyncify\n');
  process.exit(2);
}
await runProgram(engineDir, mode);
