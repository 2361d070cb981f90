#!/usr/bin/env node
// The engine as a command under node: UCI on standard input and output, as the native
// programs (the shared-memory build, which node always can run).
import { fileURLToPath } from 'node:url';
import { runProgram } from './node-engine.mjs';

await runProgram(fileURLToPath(new URL('../engine/', import.meta.url)), 'isolated');
