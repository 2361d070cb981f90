// Browser tests of the page and the engine in it: headless chromium from the
// system, driven by playwright-core, the site served by web/serve.py.
//   node run.mjs --site DIR [--shots DIR] CASE...
// Cases: bench-isolated bench-asyncify game analysis-isolated analysis-asyncify
// engine-fails hash-too-big offline isolated-by-sw new-release
// (and "latency", a measurement, not a test). A failing case leaves a
// screenshot CASE.png in the shots folder.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '../../web');
const require = createRequire(path.join(web, 'package.json'));
const { chromium } = require('playwright-core');
const { Chess } = await import(pathToFileURL(path.join(web, 'node_modules/chess.js/dist/esm/chess.js')));

const BENCH_POSITIONS = [
  'position startpos',
  'position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  'position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8',
  'position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
  'position fen 8/5pk1/6p1/1P5p/P6P/6P1/5PK1/8 w - - 0 40',
  'position fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1',
];
const BENCH_NODES = 1187380;
// Not a piece, no white king, the side not to move in check.
const BAD_FENS = [
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1',
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1',
  'k7/8/8/8/8/8/8/K6Q w - - 0 1',
];
const KIWIPETE = 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1';

// ---------------------------------------------------------------- plumbing
function parseArgs(argv) {
  const opts = { site: null, shots: '.', cases: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--site') opts.site = argv[++i];
    else if (argv[i] === '--shots') opts.shots = argv[++i];
    else opts.cases.push(argv[i]);
  }
  if (!opts.site || !opts.cases.length) throw new Error('usage: run.mjs --site DIR [--shots DIR] CASE...');
  return opts;
}

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// page.waitForFunction, failing with WHAT instead of a bare timeout.
async function waitFor(page, fn, arg, seconds, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout: seconds * 1000 });
  } catch (e) {
    if (e.name === 'TimeoutError') throw new Error(`${what} (waited ${seconds} s)`);
    throw e;
  }
}

// Waits for the async FN to give true, failing with WHAT.
async function poll(fn, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (!await fn()) {
    if (Date.now() > end) throw new Error(`${what} (waited ${seconds} s)`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// web/serve.py on free ports: { isolated, plain, stop }.
function serve(site) {
  const child = spawn('python3', [path.join(web, 'serve.py'), site, '--port', '0', '--plain-port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('serve.py ended: ' + code)));
    child.stdout.on('data', (d) => {
      out += d;
      const urls = out.match(/http:\/\/\S+/g);
      if (urls && urls.length === 2) resolve({ isolated: urls[0], plain: urls[1], stop: () => child.kill() });
    });
  });
}

async function newPage(context, errors) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  return page;
}

async function openPage(context, url, errors) {
  const page = await newPage(context, errors);
  await page.goto(url);
  await waitFor(page, () => document.getElementById('engine-state')?.textContent === 'ready', null, 30,
    'the engine did not answer uci');
  return page;
}

// The build the page chose must follow from the headers it was served with.
async function checkBuild(page, isolated) {
  const got = await page.evaluate(() => ({ coi: crossOriginIsolated, mode: window.zorvaPage.link.mode }));
  check(got.coi === isolated, `crossOriginIsolated is ${got.coi}`);
  const want = isolated ? 'isolated' : 'asyncify';
  check(got.mode === want, `the page runs the ${got.mode} build, not the ${want} one`);
  const shown = await page.textContent('#engine-mode');
  check(shown.includes(want), `the page shows "${shown}" as its build`);
}

const transcript = (page) => page.evaluate(() => window.zorvaPage.transcript.map((e) => ({ ...e })));

// One command at a time: between a go and its bestmove the page writes
// nothing but stop (and quit); each search is told its position first.
function checkOneAtATime(entries) {
  let searching = false;
  let positioned = false;
  for (const e of entries) {
    if (e.dir === 'exit') {
      searching = false;
      positioned = false;
    } else if (e.dir === 'in') {
      if (/^bestmove\b/.test(e.text)) searching = false;
    } else if (searching) {
      check(/^(stop|quit)$/.test(e.text), `"${e.text}" was written during a search`);
    } else if (e.text.startsWith('position ')) {
      positioned = true;
    } else if (e.text.startsWith('go')) {
      check(positioned, `"${e.text}" was written with no position before it`);
      searching = true;
      positioned = false;
    }
  }
}

// The position a "position ..." line sets, as a chess.js game.
function gameOf(line) {
  const t = line.split(' ');
  const m = t.indexOf('moves');
  const game = new Chess(t[1] === 'fen' ? t.slice(2, m < 0 ? undefined : m).join(' ') : undefined);
  for (const u of m < 0 ? [] : t.slice(m + 1)) game.move({ from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4] });
  return game;
}

function legal(game, uci) {
  try {
    new Chess(game.fen()).move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    return true;
  } catch {
    return false;
  }
}

// Square centre on the page, for clicks and drags.
async function squarePoint(page, square, orientation) {
  const box = await page.locator('#board cg-board').boundingBox();
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]) - 1;
  const col = orientation === 'white' ? file : 7 - file;
  const row = orientation === 'white' ? 7 - rank : rank;
  return { x: box.x + (col + 0.5) * box.width / 8, y: box.y + (row + 0.5) * box.height / 8 };
}

async function clickMove(page, move, orientation) {
  for (const sq of [move.from, move.to]) {
    const p = await squarePoint(page, sq, orientation);
    await page.mouse.click(p.x, p.y);
  }
  if (move.promotion) await page.click(`#promotion button[data-piece="${move.promotion}"]`);
}

async function dragMove(page, move, orientation) {
  const a = await squarePoint(page, move.from, orientation);
  const b = await squarePoint(page, move.to, orientation);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 4 });
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
  if (move.promotion) await page.click(`#promotion button[data-piece="${move.promotion}"]`);
}

// Small fixed generator: the same random moves on every run.
function random(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

// ---------------------------------------------------------------- cases
// The benchmark's positions searched to depth 10 in a worker of its own; the
// node counts of the finished iterations add up to the Linux programs' total.
async function bench(page) {
  const r = await page.evaluate(async (positions) => {
    const { createEngine } = await import('./engine/client.js');
    let waiting = null;
    let nodes = 0;
    const engine = createEngine({
      base: new URL('./engine/', location.href),
      onLine: (text) => {
        const t = text.trim().split(/\s+/);
        if (t[0] === 'info' && t.includes('nps')) nodes += Number(t[t.indexOf('nodes') + 1]);
        if (waiting && t[0] === waiting.word) waiting.resolve();
      },
      onExit: (reason) => { if (waiting) waiting.reject(new Error('engine ended: ' + reason)); },
    });
    const ask = (line, word) => new Promise((resolve, reject) => {
      waiting = { word, resolve, reject };
      engine.send(line);
    });
    await ask('uci', 'uciok');
    let ms = 0;
    for (const p of positions) {
      engine.send('ucinewgame');
      engine.send(p);
      const t0 = performance.now();
      await ask('go depth 10', 'bestmove');
      ms += performance.now() - t0;
    }
    engine.terminate();
    return { nodes, ms, mode: engine.mode };
  }, BENCH_POSITIONS);
  console.log(`bench in a worker (${r.mode} build): ${r.nodes} nodes, ${(r.ms / 1000).toFixed(3)} s`);
  check(r.nodes === BENCH_NODES, `bench nodes ${r.nodes}, want ${BENCH_NODES}`);
}

async function waitReport(page, fen, minDepth) {
  await waitFor(page, (d) => {
    const row = document.querySelector('#reports tbody tr');
    return row && row.dataset.legal === '1' && Number(row.dataset.depth) >= d;
  }, minDepth, 30, `no report of depth ${minDepth} or more with a line legal from ${fen}`);
  const row = await page.evaluate(() => {
    const r = document.querySelector('#reports tbody tr');
    return { pv: r.dataset.pv, line: r.cells[4].textContent, score: r.cells[1].textContent };
  });
  const game = new Chess(fen);
  for (const u of row.pv.split(' ')) {
    check(legal(game, u), `the line ${row.pv} is not legal from ${fen}`);
    game.move({ from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4] });
  }
  check(/^\d+\.(\.\.)? \S/.test(row.line) && !/[a-h][1-8][a-h][1-8]/.test(row.line), `the line is not in SAN: "${row.line}"`);
  check(/^([+-]?\d+\.\d\d|#-?\d+)/.test(row.score), `score shown as "${row.score}"`);
  return row;
}

// Stop and time it from the page's own transcript: the bestmove must follow
// the stop within a second.
async function stopSearch(page) {
  const before = (await transcript(page)).length;
  await page.click('#stop');
  await waitFor(page, () => document.getElementById('bestmove').textContent.startsWith('Best move'), null, 10,
    'no bestmove after Stop');
  const after = (await transcript(page)).slice(before);
  const stop = after.find((e) => e.dir === 'out' && e.text === 'stop');
  const best = after.find((e) => e.dir === 'in' && e.text.startsWith('bestmove'));
  check(stop && best, 'no stop and bestmove after the Stop button');
  return best.t - stop.t;
}

async function analysis(page) {
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 4);
  const ms = await stopSearch(page);
  console.log(`stop to bestmove: ${ms.toFixed(0)} ms`);
  check(ms < 1000, `bestmove came ${ms.toFixed(0)} ms after stop`);

  // A bad FEN changes nothing.
  const fenBefore = await page.evaluate(() => window.zorvaPage.an.game.fen());
  for (const bad of BAD_FENS) {
    await page.fill('#fen', bad);
    await page.click('#set-fen');
    const msg = await page.textContent('#fen-message');
    check(/not a valid position/i.test(msg), `no message for the bad FEN ${bad} ("${msg}")`);
    check(await page.evaluate(() => window.zorvaPage.an.game.fen()) === fenBefore, `the bad FEN ${bad} changed the position`);
  }

  // A new position, analysed; then a move on the board during the search.
  await page.fill('#fen', KIWIPETE);
  await page.click('#set-fen');
  await page.click('#analyse');
  await waitReport(page, KIWIPETE, 3);
  const moved = new Chess(KIWIPETE);
  moved.move('Qxf6');
  await dragMove(page, { from: 'f3', to: 'f6' }, 'white');
  await waitFor(page, (f) => window.zorvaPage.an.game.fen() === f, moved.fen(), 10, 'the dragged move Qxf6 was not taken');
  await waitReport(page, moved.fen(), 3);
  const ms2 = await stopSearch(page);
  check(ms2 < 1000, `bestmove came ${ms2.toFixed(0)} ms after stop`);
  const best = await page.getAttribute('#bestmove', 'data-uci');
  check(legal(moved, best), `bestmove ${best} is not legal after Qxf6`);
  checkOneAtATime(await transcript(page));
}

// The user's side played by clicks with random legal moves against the
// engine, to the end of the game or 40 plies; the engine is ended once in
// the middle and the game must go on.
async function game(page) {
  await page.selectOption('#tc-kind', 'clock');
  await page.fill('#tc-minutes', '0.2');
  await page.fill('#tc-inc', '0');
  await page.click('#new-game');
  const start = 12000;
  const next = random(20);
  let quitDone = false;
  for (;;) {
    const s = await page.evaluate(() => ({
      fen: window.zorvaPage.play.game.fen(), plies: window.zorvaPage.play.game.history().length,
      over: window.zorvaPage.play.over, yours: window.zorvaPage.play.game.turn() === window.zorvaPage.play.user,
    }));
    if (s.over || s.plies >= 40) break;
    if (!s.yours) {
      if (s.plies === 5 && !quitDone) {
        quitDone = true;
        await page.evaluate(() => window.zorvaPage.link.sendRaw('quit'));
        await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
      }
      await waitFor(page, (n) => window.zorvaPage.play.game.history().length > n || window.zorvaPage.play.over,
        s.plies, 60, `no engine move at ply ${s.plies + 1}`);
      continue;
    }
    const moves = new Chess(s.fen).moves({ verbose: true });
    const move = moves[next(moves.length)];
    await clickMove(page, move, 'white');
    await waitFor(page, (n) => window.zorvaPage.play.game.history().length > n, s.plies, 10,
      `the clicked move ${move.san} was not taken`);
  }
  const end = await page.evaluate(() => ({
    plies: window.zorvaPage.play.game.history().length, over: window.zorvaPage.play.over,
    moves: window.zorvaPage.play.game.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || '')),
    top: document.querySelector('#clock-top').dataset.ms, bottom: document.querySelector('#clock-bottom').dataset.ms,
    topText: document.querySelector('#clock-top .time').textContent, bottomText: document.querySelector('#clock-bottom .time').textContent,
    status: document.getElementById('status').textContent,
  }));
  console.log(`game: ${end.plies} plies, "${end.status}", clocks ${end.bottomText} / ${end.topText}`);
  // Every engine move legal where it was asked, and the one the board shows.
  const entries = await transcript(page);
  checkOneAtATime(entries);
  let position = null;
  let checked = 0;
  for (const e of entries) {
    if (e.dir === 'out' && e.text.startsWith('position ')) position = e.text;
    if (e.dir === 'in' && e.text.startsWith('bestmove ')) {
      const best = e.text.split(/\s+/)[1];
      const g = gameOf(position);
      check(legal(g, best), `engine move ${best} illegal after "${position}"`);
      const ply = g.history().length;
      if (ply < end.moves.length) check(end.moves[ply] === best, `the board has ${end.moves[ply]} where the engine played ${best}`);
      checked++;
    }
  }
  check(checked >= Math.floor(Math.min(end.plies, 40) / 2), `only ${checked} engine moves seen`);
  check(end.plies >= 40 || end.over, 'the game neither ended nor reached 40 plies');
  check(quitDone && end.plies > 5, 'the game did not go on after the engine ended');
  // Both clocks shown and counting down from the start.
  for (const [name, ms, text] of [['top', end.top, end.topText], ['bottom', end.bottom, end.bottomText]]) {
    check(/\d:\d\d/.test(text), `the ${name} clock shows "${text}"`);
    check(Number(ms) < start, `the ${name} clock did not run (${ms} ms)`);
  }
}

// Stop latency: 20 searches of a second or less, each stopped, timed from
// the page's transcript (measurement only).
async function latency(page) {
  await page.click('#mode-analyse');
  const times = [];
  for (let i = 0; i < 20; i++) {
    await page.click('#analyse');
    await page.waitForTimeout(300 + 37 * i % 700);
    times.push(await stopSearch(page));
  }
  times.sort((a, b) => a - b);
  console.log(`stop latency over ${times.length}: median ${((times[9] + times[10]) / 2).toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms; all: ${times.map((t) => t.toFixed(0)).join(' ')}`);
}

// A picture of each mode, for people (not a test).
async function shots(page, dir) {
  await page.fill('#tc-minutes', '3');
  await page.click('#new-game');
  const next = random(7);
  for (let i = 0; i < 6; i++) {
    const fen = await page.evaluate(() => window.zorvaPage.play.game.fen());
    const moves = new Chess(fen).moves({ verbose: true });
    await clickMove(page, moves[next(moves.length)], 'white');
    await page.waitForFunction((n) => window.zorvaPage.play.game.history().length >= n || window.zorvaPage.play.over,
      2 * i + 2, { timeout: 60000 });
  }
  await page.click('#log-box summary');
  await page.screenshot({ path: path.join(dir, 'play.png'), fullPage: true });
  await page.click('#mode-analyse');
  await page.click('#from-game');
  await page.click('#analyse');
  await page.waitForTimeout(4000);
  await page.screenshot({ path: path.join(dir, 'analyse.png'), fullPage: true });
  await stopSearch(page);
}

const CASES = {
  'bench-isolated': [true, bench],
  'bench-asyncify': [false, bench],
  'game': [true, game],
  'analysis-isolated': [true, analysis],
  'analysis-asyncify': [false, analysis],
  'latency-isolated': [true, latency],
  'latency-asyncify': [false, latency],
  'shots': [true, (page) => shots(page, path.resolve(opts.shots))],
};

// ---------------------------------------------------------------- engine failures
// Cases that open their own pages: run(context, pages, errors), every page
// opened pushed to PAGES (the last one is shown on failure).

// The engine's files cannot be loaded: the link tries a few times, each after
// a longer pause, then says so and offers Retry, which works once they load.
async function engineFails(context, pages, errors) {
  let broken = true;
  const starts = [];
  await context.route('**/engine/zorva*.js', (route) => {
    starts.push(Date.now());
    return broken ? route.fulfill({ status: 404, body: 'gone' }) : route.continue();
  });
  const page = await newPage(context, errors);
  pages.push(page);
  const t0 = Date.now();
  await page.goto(server.isolated);
  await waitFor(page, () => document.getElementById('engine-state').textContent === 'failed', null, 20,
    'the link never gave up');
  const seconds = (Date.now() - t0) / 1000;
  const given = starts.length;
  await page.waitForTimeout(1500);
  console.log(`load failure: ${given} starts in ${seconds.toFixed(1)} s, then ${starts.length - given} more in 1.5 s`);
  check(starts.length === given, `${starts.length - given} starts after the link gave up`);
  check(given >= 2 && given <= 8, `${given} starts before the link gave up`);
  const pauses = starts.slice(1).map((t, i) => t - starts[i]);
  // Each at least 150 ms longer than the one before: more than a busy machine's jitter.
  check(pauses[0] >= 150 && pauses.every((p, i) => i === 0 || p >= pauses[i - 1] + 150),
    `the pauses between starts do not grow: ${pauses.join(' ')} ms`);
  const shown = await page.evaluate(() => ({ box: !document.getElementById('engine-status').hidden,
    text: document.getElementById('engine-status-text').textContent,
    retry: !document.getElementById('engine-retry').hidden }));
  check(shown.box && /could not be started/.test(shown.text) && shown.retry,
    `no failure message with a Retry button: ${JSON.stringify(shown)}`);
  // The 404s and the worker's failed loads are what this case makes.
  errors.splice(0, errors.length, ...errors.filter((e) => !/404|importScripts|failed to load|NetworkError/i.test(e)));

  broken = false;
  await page.click('#engine-retry');
  await waitFor(page, () => document.getElementById('engine-state').textContent === 'ready', null, 30,
    'Retry did not bring the engine up');
  check(await page.isHidden('#engine-status'), 'the failure message stays after the engine came up');
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 3);
  await stopSearch(page);
}

// The chosen Hash cannot be allocated (the engine's memory capped at 100 MB,
// as on a small phone): the link halves it until the table fits and says so.
async function hashTooBig(context, pages, errors) {
  const CAP_MB = 100;
  let starts = 0;
  await context.route('**/engine/worker.js', async (route) => {
    starts++;
    const response = await route.fetch();
    const cap = `{ const grow = WebAssembly.Memory.prototype.grow;
      WebAssembly.Memory.prototype.grow = function (pages) {
        if (this.buffer.byteLength + pages * 65536 > ${CAP_MB} * 1048576) throw new RangeError('capped');
        return grow.call(this, pages);
      }; }\n`;
    await route.fulfill({ response, body: cap + await response.text() });
  });
  const page = await openPage(context, server.isolated, errors);
  pages.push(page);
  await page.selectOption('#hash', '256');
  // Settled: an engine that took its last Hash line (readyok after it), and the page showing it.
  await waitFor(page, () => {
    const t = window.zorvaPage.transcript;
    const last = t.findLastIndex((e) => e.dir === 'out' && e.text.startsWith('setoption name Hash'));
    return t.slice(last).some((e) => e.dir === 'in' && e.text.trim() === 'readyok') &&
      !t.slice(last).some((e) => e.dir === 'exit') &&
      document.getElementById('engine-status').dataset.kind === 'hash' &&
      document.getElementById('engine-state').textContent === 'ready';
  }, null, 30, 'no Hash step-down the engine took');
  const got = await page.evaluate(() => ({ text: document.getElementById('engine-status-text').textContent,
    menu: document.getElementById('hash').value, link: window.zorvaPage.link.hashMb }));
  console.log(`allocation failure: ${starts} starts; "${got.text}"`);
  check(/256 MB/.test(got.text) && /64 MB/.test(got.text), `the message is "${got.text}"`);
  check(got.menu === '64' && got.link === 64, `the menu shows ${got.menu}, the link has ${got.link}`);
  check(starts === 3, `${starts} starts for 16, 256, 128 and 64 MB`);
  const sent = (await transcript(page)).filter((e) => e.dir === 'out' && e.text.startsWith('setoption name Hash'));
  check(sent.at(-1).text.endsWith(' 64'), `the last Hash sent is "${sent.at(-1).text}"`);
  await page.waitForTimeout(1000);
  check(starts === 3, `the engine was started again (${starts} starts)`);
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 4);
  await stopSearch(page);
}

// ---------------------------------------------------------------- offline
async function waitReady(page, what) {
  await waitFor(page, () => document.getElementById('engine-state')?.textContent === 'ready', null, 30, what);
}

// The service worker is active: every file of the site is in its cache.
const swReady = (page) => page.evaluate(() => navigator.serviceWorker.ready.then(() => true));

// After one visit the page loads, plays and analyses with no network; the
// browser finds it installable.
async function offline(context, pages, errors) {
  let t0 = Date.now();
  const page = await openPage(context, server.isolated, errors);
  pages.push(page);
  const first = Date.now() - t0;
  await swReady(page);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // A browser context of a test is a private window, where nothing installs.
  const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  check(!blocking.length, 'not installable: ' + JSON.stringify(blocking));

  await context.setOffline(true);
  t0 = Date.now();
  await page.reload();
  await waitReady(page, 'the engine did not answer uci with no network');
  const kept = Date.now() - t0;
  console.log(`load to ready: ${first} ms first, ${kept} ms from the offline copy`);
  const seen = errors.length;
  const net = await page.evaluate(() => fetch('not-kept.txt').then((r) => 'answered ' + r.status, () => 'no network'));
  check(net === 'no network', `the network ${net}`);
  await page.waitForTimeout(200);
  errors.splice(seen);  // the failed fetch just made
  await checkBuild(page, true);
  await clickMove(page, { from: 'e2', to: 'e4' }, 'white');
  await waitFor(page, () => window.zorvaPage.play.game.history().length >= 2, null, 30, 'no engine move offline');
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 4);
  await stopSearch(page);
}

// On a host that sends no isolation headers the first visit runs the
// Asyncify build; once the service worker is active it adds them, and a
// reload runs the shared-memory build.
async function isolatedBySw(context, pages, errors) {
  const page = await openPage(context, server.plain, errors);
  pages.push(page);
  await checkBuild(page, false);
  await swReady(page);
  await page.reload();
  await waitReady(page, 'the engine did not answer uci after the reload');
  await checkBuild(page, true);
  await page.click('#mode-analyse');
  await page.fill('#fen', KIWIPETE);
  await page.click('#set-fen');
  await page.click('#analyse');
  await waitReport(page, KIWIPETE, 4);
  await stopSearch(page);
}

// A new release (here: another page and another cache version in a copy of
// the site) replaces the kept one once no page uses the old, and its cache
// is the only one left.
async function newRelease(context, pages, errors) {
  const copy = mkdtempSync(path.join(tmpdir(), 'zorva-site-'));
  cpSync(path.resolve(opts.site), copy, { recursive: true });
  const own = await serve(copy);
  try {
    const caches = (page) => page.evaluate(() => caches.keys());
    const marker = (page) => page.evaluate(() => document.querySelector('meta[name="release"]')?.content ?? '1');
    let page = await openPage(context, own.isolated, errors);
    pages.push(page);
    await swReady(page);
    const before = await caches(page);
    check(before.length === 1, `caches ${before}`);
    const worker = readFileSync(path.join(copy, 'sw.js'), 'utf8');
    const version = worker.match(/const VERSION = '([^']+)'/)[1];
    writeFileSync(path.join(copy, 'sw.js'), worker.replace(version, version + '-2'));
    const html = readFileSync(path.join(copy, 'index.html'), 'utf8');
    writeFileSync(path.join(copy, 'index.html'), html.replace('<head>', '<head>\n<meta name="release" content="2">'));
    await page.close();

    // The next visit still gets the kept page, and finds the new release.
    page = await openPage(context, own.isolated, errors);
    pages.push(page);
    check(await marker(page) === '1', 'the new page came before the old one was let go');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await poll(() => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)), 30,
      'the new release was not installed');
    await page.close();

    // The new one takes over once the browser has let the closed page go.
    for (let i = 0; ; i++) {
      await new Promise((resolve) => setTimeout(resolve, 300));
      page = await openPage(context, own.isolated, errors);
      pages.push(page);
      if (await marker(page) === '2') break;
      check(i < 10, 'the old release is still served');
      await page.close();
    }
    await poll(async () => (await caches(page)).length === 1, 10, 'the old cache was not deleted');
    const after = await caches(page);
    check(after[0] === 'zorva-' + version + '-2', `caches ${after}`);
  } finally {
    own.stop();
    rmSync(copy, { recursive: true, force: true });
  }
}

const OWN_CASES = {
  'engine-fails': { serviceWorkers: 'block', run: engineFails },
  'hash-too-big': { serviceWorkers: 'block', run: hashTooBig },
  'offline': { run: offline },
  'isolated-by-sw': { run: isolatedBySw },
  'new-release': { run: newRelease },
};

// ---------------------------------------------------------------- main
const opts = parseArgs(process.argv.slice(2));
const server = await serve(path.resolve(opts.site));
mkdirSync(opts.shots, { recursive: true });
const browser = await chromium.launch({
  executablePath: process.env.ZORVA_CHROMIUM || '/usr/lib/chromium/chromium',
  headless: true,
});
let failed = 0;
let passed = 0;
try {
  for (const name of opts.cases) {
    const entry = CASES[name] || OWN_CASES[name];
    if (!entry) throw new Error('no case ' + name);
    const errors = [];
    const pages = [];
    const context = await browser.newContext({ viewport: { width: 1100, height: 820 },
                                               serviceWorkers: entry.serviceWorkers || 'allow' });
    try {
      if (CASES[name]) {
        const [isolated, run] = entry;
        const page = await openPage(context, isolated ? server.isolated : server.plain, errors);
        pages.push(page);
        await checkBuild(page, isolated);
        await run(page);
      } else {
        await entry.run(context, pages, errors);
      }
      check(!errors.length, errors.join('; '));
      passed++;
      console.log(`ok ${name}`);
    } catch (e) {
      failed++;
      console.log(`FAILED ${name}: ${e.message}`);
      if (errors.length) console.log(errors.join('\n'));
      const page = pages.filter((p) => !p.isClosed()).at(-1);
      if (page) {
        const shot = path.join(path.resolve(opts.shots), name + '.png');
        await page.screenshot({ path: shot, fullPage: true }).catch(() => {});
        console.log(`screenshot: ${shot}`);
        const tail = await transcript(page).catch(() => []);
        console.log('last engine lines:\n' + tail.slice(-15).map((x) => (x.dir === 'out' ? '> ' : '') + x.text).join('\n'));
      }
    } finally {
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
