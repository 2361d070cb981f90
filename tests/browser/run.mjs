// Browser tests of the page and the engine in it: headless chromium from the
// system, driven by playwright-core, the site served by web/serve.py.
//   node run.mjs --site DIR [--shots DIR] CASE...
// Cases: bench-isolated bench-asyncify game game-phone analysis-isolated
// analysis-asyncify analysis-phone, the page's own in page.mjs, the engine's
// failures in engine-link.mjs, the offline copy in offline.mjs, the review and
// PGN in review.mjs (and "latency-*", "review-time-*": measurements, not
// tests). A failing case leaves a screenshot CASE.png in the shots folder.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  chromium, Chess, check, waitFor, serve, openPage, pressOn, checkBuild, transcript, checkOneAtATime, gameOf,
  legal, clickMove, dragMove, random, waitReport, stopSearch, ready,
} from './harness.mjs';
import { PAGE_CASES } from './page.mjs';
import { REVIEW_CASES } from './review.mjs';
import { ENGINE_LINK_CASES } from './engine-link.mjs';
import { OFFLINE_CASES } from './offline.mjs';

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

async function analysis(page) {
  await pressOn(page, '#mode-analyse');
  await pressOn(page, '#analyse');
  await waitReport(page, new Chess().fen(), 4);
  const ms = await stopSearch(page);
  console.log(`stop to bestmove: ${ms.toFixed(0)} ms`);
  check(ms < 1000, `bestmove came ${ms.toFixed(0)} ms after stop`);

  // A bad FEN changes nothing.
  const fenBefore = await page.evaluate(() => window.zorvaPage.an.game.fen());
  for (const bad of BAD_FENS) {
    await page.fill('#fen', bad);
    await pressOn(page, '#set-fen');
    const msg = await page.textContent('#fen-message');
    check(/not a valid position/i.test(msg), `no message for the bad FEN ${bad} ("${msg}")`);
    check(await page.evaluate(() => window.zorvaPage.an.game.fen()) === fenBefore, `the bad FEN ${bad} changed the position`);
  }

  // A new position, analysed; then a move on the board during the search.
  await page.fill('#fen', KIWIPETE);
  await pressOn(page, '#set-fen');
  await pressOn(page, '#analyse');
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
  await pressOn(page, '#new-game');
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

// Load to ready (navigation start to the engine's uciok, over 5 loads) and
// stop latency (20 searches of a second or less, each stopped), timed from
// the page's transcript (measurement only).
const median = (xs) => { const v = [...xs].sort((a, b) => a - b); return (v[(v.length - 1) >> 1] + v[v.length >> 1]) / 2; };
async function latency(page) {
  const loads = [];
  for (let i = 0; i < 9; i++) {
    await page.reload();
    await ready(page);
    const t = await transcript(page);
    loads.push([t.find((e) => e.text.trim() === 'uciok').t, t.find((e) => e.text === 'uci').t]);
  }
  const done = loads.map((l) => l[0]);
  console.log(`load to ready over ${loads.length}: median ${median(done).toFixed(0)} ms, min ${Math.min(...done).toFixed(0)} ms, ` +
    `max ${Math.max(...done).toFixed(0)} ms; "uci" written at ${median(loads.map((l) => l[1])).toFixed(0)} ms (median)`);
  await pressOn(page, '#mode-analyse');
  const times = [];
  for (let i = 0; i < 20; i++) {
    await pressOn(page, '#analyse');
    await page.waitForTimeout(300 + 37 * i % 700);
    times.push(await stopSearch(page));
  }
  times.sort((a, b) => a - b);
  console.log(`stop latency over ${times.length}: median ${median(times).toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms; all: ${times.map((t) => t.toFixed(0)).join(' ')}`);
}

// Pictures of Play and Analyse at desktop and phone size, for people (not a test).
async function shots(page, env, dir) {
  for (const [size, options] of [['desktop', { width: 1280, height: 800 }], ['phone', { phone: true, width: 360, height: 740 }]]) {
    const p = await env.open(options);
    await p.fill('#tc-minutes', '3');
    await pressOn(p, '#new-game');
    const next = random(7);
    for (let i = 0; i < 8; i++) {
      const fen = await p.evaluate(() => window.zorvaPage.play.game.fen());
      const moves = new Chess(fen).moves({ verbose: true });
      await clickMove(p, moves[next(moves.length)], 'white');
      await p.waitForFunction((n) => window.zorvaPage.play.game.history().length >= n || window.zorvaPage.play.over,
        2 * i + 2, { timeout: 60000 });
    }
    await p.waitForTimeout(500);   // the last move's animation
    await p.screenshot({ path: path.join(dir, `play-${size}.png`), fullPage: size === 'phone' });
    await pressOn(p, '#mode-analyse');
    await pressOn(p, '#from-game');
    await pressOn(p, '#analyse');
    await p.waitForTimeout(4000);
    await p.screenshot({ path: path.join(dir, `analyse-${size}.png`), fullPage: size === 'phone' });
    await stopSearch(p);
  }
}

// name: [served with the isolation headers, run(page, env), page options].
const CASES = {
  'bench-isolated': [true, bench],
  'bench-asyncify': [false, bench],
  'game': [true, game],
  'game-phone': [true, game, { phone: true }],
  'analysis-isolated': [true, analysis],
  'analysis-asyncify': [false, analysis],
  'analysis-phone': [true, analysis, { phone: true }],
  'latency-isolated': [true, latency],
  'latency-asyncify': [false, latency],
  'shots': [true, (page, env) => shots(page, env, path.resolve(opts.shots))],
  ...PAGE_CASES,
  ...REVIEW_CASES,
  // { own(env) }: cases that open their own pages, in contexts of their own.
  ...ENGINE_LINK_CASES,
  ...OFFLINE_CASES,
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
    const entry = CASES[name];
    if (!entry) throw new Error('no case ' + name);
    const [isolated, run, pageOptions = {}] = entry.own ? [] : entry;
    const errors = [];
    const url = isolated ? server.isolated : server.plain;
    // Pages a case opens for itself are closed with it.
    const env = { url, errors, open: async (o) => { const p = await openPage(browser, url, errors, o); env.pages.push(p); return p; }, pages: [],
      shots: path.resolve(opts.shots) };
    let page = null;
    try {
      if (entry.own) {
        await entry.own({ browser, server, site: path.resolve(opts.site), errors, pages: env.pages });
      } else {
        page = await env.open(pageOptions);
        await checkBuild(page, isolated);
        await run(page, env);
      }
      check(!errors.length, errors.join('; '));
      passed++;
      console.log(`ok ${name}`);
    } catch (e) {
      failed++;
      console.log(`FAILED ${name}: ${e.message}`);
      if (errors.length) console.log(errors.join('\n'));
      page ||= env.pages.filter((p) => !p.isClosed()).at(-1);
      if (page) {
        const shot = path.join(path.resolve(opts.shots), name + '.png');
        await page.screenshot({ path: shot, fullPage: true }).catch(() => {});
        console.log(`screenshot: ${shot}`);
        const tail = await transcript(page).catch(() => []);
        console.log('last engine lines:\n' + tail.slice(-15).map((x) => (x.dir === 'out' ? '> ' : '') + x.text).join('\n'));
      }
    } finally {
      for (const p of env.pages) await p.context().close().catch(() => {});
    }
  }
} finally {
  await browser.close();
  server.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
