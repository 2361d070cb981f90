// The plumbing of the browser tests: the server, pages (desktop or phone),
// clicks, taps and drags on the board, and checks on the page's engine
// transcript.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '../../web');
const require = createRequire(path.join(web, 'package.json'));
export const { chromium } = require('playwright-core');
export const { Chess } = await import(pathToFileURL(path.join(web, 'node_modules/chess.js/dist/esm/chess.js')));

// ---------------------------------------------------------------- plumbing
export function check(ok, what) {
  if (!ok) throw new Error(what);
}

// page.waitForFunction, failing with WHAT instead of a bare timeout.
export async function waitFor(page, fn, arg, seconds, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout: seconds * 1000 });
  } catch (e) {
    if (e.name === 'TimeoutError') throw new Error(`${what} (waited ${seconds} s)`);
    throw e;
  }
}

// web/serve.py on free ports: { isolated, plain, stop }.
export function serve(site) {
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

// A page in a context of its own (its own storage): desktop by default, a
// phone (touch, taps) with { phone: true }, at WIDTH x HEIGHT when given;
// { link } opens that address instead of URL; { context } opens it there.
const phones = new WeakSet();
export async function openPage(browser, url, errors, { phone = false, width, height, wait = true, link, context } = {}) {
  context ||= await browser.newContext(phone
    ? { viewport: { width: width || 360, height: height || 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }
    : { viewport: { width: width || 1100, height: height || 820 } });
  const page = await context.newPage();
  if (phone) phones.add(page);
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  await page.goto(link || url);
  if (wait) await ready(page);
  return page;
}

export async function ready(page) {
  await waitFor(page, () => document.getElementById('engine-state')?.textContent === 'ready', null, 30,
    'the engine did not answer uci');
}

// A click with the mouse, or a tap on a phone.
export async function press(page, x, y) {
  if (phones.has(page)) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

export async function pressOn(page, selector) {
  if (phones.has(page)) await page.tap(selector);
  else await page.click(selector);
}

// The build the page chose must follow from the headers it was served with.
export async function checkBuild(page, isolated) {
  const got = await page.evaluate(() => ({ coi: crossOriginIsolated, mode: window.zorvaPage.link.mode }));
  check(got.coi === isolated, `crossOriginIsolated is ${got.coi}`);
  const want = isolated ? 'isolated' : 'asyncify';
  check(got.mode === want, `the page runs the ${got.mode} build, not the ${want} one`);
  const shown = await page.textContent('#engine-mode');
  check(shown.includes(want), `the page shows "${shown}" as its build`);
}

export const transcript = (page) => page.evaluate(() => window.zorvaPage.transcript.map((e) => ({ ...e })));

// One command at a time: between a go and its bestmove the page writes
// nothing but stop (and quit); each search is told its position first.
export function checkOneAtATime(entries) {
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
export function gameOf(line) {
  const t = line.split(' ');
  const m = t.indexOf('moves');
  const game = new Chess(t[1] === 'fen' ? t.slice(2, m < 0 ? undefined : m).join(' ') : undefined);
  for (const u of m < 0 ? [] : t.slice(m + 1)) game.move({ from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4] });
  return game;
}

export function legal(game, uci) {
  try {
    new Chess(game.fen()).move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    return true;
  } catch {
    return false;
  }
}

// Square centre on the page, for clicks and drags.
export async function squarePoint(page, square, orientation) {
  const box = await page.locator('#board cg-board').boundingBox();
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]) - 1;
  const col = orientation === 'white' ? file : 7 - file;
  const row = orientation === 'white' ? 7 - rank : rank;
  return { x: box.x + (col + 0.5) * box.width / 8, y: box.y + (row + 0.5) * box.height / 8 };
}

export async function clickMove(page, move, orientation) {
  for (const sq of [move.from, move.to]) {
    const p = await squarePoint(page, sq, orientation);
    await press(page, p.x, p.y);
  }
  if (move.promotion) await pressOn(page, `#promotion button[data-piece="${move.promotion}"]`);
}

// A drag with the mouse; on a phone, a tap on each square.
export async function dragMove(page, move, orientation) {
  if (phones.has(page)) {
    await clickMove(page, move, orientation);
    return;
  }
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
export function random(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

export async function waitReport(page, fen, minDepth) {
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
export async function stopSearch(page) {
  const before = (await transcript(page)).length;
  await pressOn(page, '#stop');
  await waitFor(page, () => document.getElementById('bestmove').textContent.startsWith('Best move'), null, 10,
    'no bestmove after Stop');
  const after = (await transcript(page)).slice(before);
  const stop = after.find((e) => e.dir === 'out' && e.text === 'stop');
  const best = after.find((e) => e.dir === 'in' && e.text.startsWith('bestmove'));
  check(stop && best, 'no stop and bestmove after the Stop button');
  return best.t - stop.t;
}

