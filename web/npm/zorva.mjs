#!/usr/bin/env node
// The npm package's command: the engine under node, UCI on standard input and output as
// the native programs, from the package's engine/ folder (the shared-memory build, which
// node always can run).
import { fileURLToPath } from 'node:url';
import { runProgram } from './node-engine.mjs';

await runProgram(fileURLToPath(new URL('../engine/', import.meta.url)), 'isolated');
