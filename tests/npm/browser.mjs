// The installed npm package in headless chromium, from a page served from the project it is
// installed in (web/serve.py: one origin with the cross-origin isolation headers, one
// without). On each, the plain Worker (zorva/worker, lines by postMessage) and the module
// (createEngine from zorva) must pick the build the headers allow, write what the
// installed command writes under node for the same lines (but the nps figures), and stop
// an infinite search at stop. An engine that cannot load must reach the page as the
// worker's error event.
//   node browser.mjs PROJECT
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { chromium, serve } from '../browser/harness.mjs';

const project = path.resolve(process.argv[2] || '');
if (!fs.existsSync(path.join(project, 'node_modules/zorva/package.json'))) {
  console.error('usage: browser.mjs PROJECT (with zorva installed)');
  process.exit(2);
}

// What the README tells a page to load, found through the package's exports as a bundler
// or node would, as paths on the project's server.
const resolve = createRequire(path.join(project, 'package.json')).resolve;
const served = (name) => '/' + path.relative(project, resolve(name)).split(path.sep).join('/');
const WORKER = served('zorva/worker');
const CLIENT = served('zorva');

const SCRIPT = ['uci', 'isready', 'setoption name Hash value 8', 'position startpos moves e2e4 c7c5',
                'go depth 7'];
const normal = (lines) => lines.map((line) => line.replace(/ nps \d+/, ' nps N'));
const expected = normal(execFileSync(path.join(project, 'node_modules/.bin/zorva'), {
  input: SCRIPT.join('\n') + '\n', encoding: 'latin1',
}).split('\n').slice(0, -1));
if (!expected.at(-1).startsWith('bestmove')) throw new Error('the command wrote no bestmove');

fs.writeFileSync(path.join(project, 'index.html'), '<!doctype html><meta charset="utf-8"><title>zorva</title>\n');

// In the page: SCRIPT to the engine, its lines up to the bestmove; then go infinite, and stop
// once it has reported depth 3: the bestmove must follow. Each use as the README shows it.
const inPage = {
  worker: async ({ url, script }) => {
    const worker = new Worker(url, { type: 'module' });
    const lines = [];
    let wake = null;
    worker.onmessage = (e) => { lines.push(e.data); if (wake) wake(); };
    worker.onerror = (e) => { lines.push(`ERROR ${e.message}`); if (wake) wake(); };
    const until = async (test) => { while (!lines.some(test)) await new Promise((r) => { wake = r; }); };
    for (const line of script) worker.postMessage(line);
    await until((l) => l.startsWith('bestmove') || l.startsWith('ERROR'));
    const first = lines.splice(0);
    worker.postMessage('go infinite');
    await until((l) => / depth 3 /.test(l));
    worker.postMessage('stop');
    await until((l) => l.startsWith('bestmove'));
    worker.postMessage('quit');
    return { lines: first, mode: null };
  },
  module: async ({ url, script }) => {
    const { createEngine } = await import(url);
    const lines = [];
    let wake = null;
    const engine = createEngine({
      onLine: (line) => { lines.push(line); if (wake) wake(); },
      onExit: (reason) => { lines.push(`EXIT ${reason}`); if (wake) wake(); },
    });
    const until = async (test) => { while (!lines.some(test)) await new Promise((r) => { wake = r; }); };
    for (const line of script) engine.send(line);
    await until((l) => l.startsWith('bestmove') || l.startsWith('EXIT'));
    const first = lines.splice(0);
    engine.send('go infinite');
    await until((l) => / depth 3 /.test(l));
    engine.send('stop');
    await until((l) => l.startsWith('bestmove'));
    engine.terminate();
    return { lines: first, mode: engine.mode };
  },
};

const server = await serve(project);
const browser = await chromium.launch({
  executablePath: process.env.ZORVA_CHROMIUM || '/usr/lib/chromium/chromium', headless: true,
});
let failed = 0;
try {
  for (const [origin, isolated] of [['isolated', true], ['plain', false]]) {
    for (const [use, url] of [['worker', WORKER], ['module', CLIENT]]) {
      const name = `${use}, ${isolated ? 'with' : 'without'} the isolation headers`;
      const context = await browser.newContext();
      const page = await context.newPage();
      const errors = [];
      const builds = new Set();
      page.on('pageerror', (e) => errors.push('page error: ' + e.message));
      context.on('request', (r) => { const m = /\/(zorva(?:-async)?)\.wasm$/.exec(r.url()); if (m) builds.add(m[1]); });
      try {
        await page.goto(server[origin] + 'index.html');
        const got = await Promise.race([
          page.evaluate(inPage[use], { url, script: SCRIPT }),
          new Promise((_, reject) => setTimeout(() => reject(new Error('no answer in 60 s')), 60000)),
        ]);
        const want = isolated ? 'zorva' : 'zorva-async';
        if ([...builds].join() !== want) throw new Error(`loaded ${[...builds].join() || 'no build'}, not ${want}.wasm`);
        if (got.mode !== null && got.mode !== (isolated ? 'isolated' : 'asyncify')) throw new Error(`mode ${got.mode}`);
        const lines = normal(got.lines);
        const at = lines.findIndex((line, i) => line !== expected[i]);
        if (at >= 0 || lines.length !== expected.length) {
          const i = at >= 0 ? at : Math.min(lines.length, expected.length);
          throw new Error(`line ${i + 1}: "${lines[i]}", the command wrote "${expected[i]}"`);
        }
        if (errors.length) throw new Error(errors.join('; '));
        console.log(`ok   ${name}: ${lines.length} lines as the command's, stop ends go infinite`);
      } catch (error) {
        failed++;
        console.log(`FAILED ${name}: ${error.message}`);
      } finally {
        await context.close();
      }
    }
  }
  // An engine that cannot load reaches the page as the plain worker's error event.
  {
    const context = await browser.newContext();
    try {
      await context.route('**/*.wasm', (route) => route.abort());
      const page = await context.newPage();
      await page.goto(server.plain + 'index.html');
      const got = await page.evaluate((url) => new Promise((resolve) => {
        const worker = new Worker(url, { type: 'module' });
        worker.onmessage = (e) => resolve(`a line: ${e.data}`);
        worker.onerror = (e) => resolve(`error event: ${e.message}`);
        worker.postMessage('uci');
        setTimeout(() => resolve('nothing in 30 s'), 30000);
      }), WORKER);
      if (!/^error event: .*zorva: the engine ended/.test(got)) throw new Error(got);
      console.log(`ok   worker, no .wasm to load: ${got}`);
    } catch (error) {
      failed++;
      console.log(`FAILED worker, no .wasm to load: ${error.message}`);
    } finally {
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(`${5 - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
