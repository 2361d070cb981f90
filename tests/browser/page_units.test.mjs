// The page's pure parts under node's test runner, on the built site's own
// modules: ZORVA_SITE=DIR node --test page_units.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = process.env.ZORVA_SITE;
const load = (name) => import(pathToFileURL(path.resolve(site, name)));
const { encodeUrlState, decodeUrlState } = await load('url-state.js');
const { recordOf, applyRecord, applyUrl, urlOf } = await load('storage.js');
const { state } = await load('state.js');
const { START_FEN, newLine, playAt } = await load('line.js');
const { canMate, flagResult, gameEnd } = await load('rules.js');
const { expectedScore, whiteView } = await load('score.js');
const { Chess } = await load('vendor/chess.js/chess.js');

const KIWIPETE = 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1';

test('address state: back as it was', () => {
  for (const s of [
    { mode: 'analyse', startFen: START_FEN, moves: [], ply: 0, side: 'w' },
    { mode: 'analyse', startFen: KIWIPETE, moves: ['e2a6', 'b4c3'], ply: 1, side: 'w' },
    { mode: 'play', startFen: START_FEN, moves: ['e2e4', 'e7e5', 'g1f3'], ply: 3, side: 'b' },
    { mode: 'analyse', startFen: '8/P7/8/8/8/8/8/k6K w - - 0 1', moves: ['a7a8n'], ply: 1, side: 'w' },
  ]) assert.deepEqual(decodeUrlState('#' + encodeUrlState(s)), s);
  assert.equal(encodeUrlState({ mode: 'analyse', startFen: START_FEN, moves: ['e2e4'], ply: 1 }), 'mode=analyse&moves=e2e4');
});

test('address state: what is not state', () => {
  assert.equal(decodeUrlState(''), null);
  assert.equal(decodeUrlState('#top'), null);
  assert.equal(decodeUrlState('#mode=review'), null);
  const cut = decodeUrlState('#mode=analyse&moves=e2e4,e7e5,zz,g1f3&ply=9');
  assert.deepEqual([cut.moves, cut.ply], [['e2e4', 'e7e5'], 2]);
  assert.equal(decodeUrlState('#mode=analyse&moves=e2e4&ply=-1').ply, 1);
});

test('storage record: a reload gives the same page', () => {
  const s = structuredClone(state);
  s.mode = 'analyse';
  s.flipped = true;
  s.sound = false;
  s.fenText = '8/8/8 typed';
  s.play.line = newLine(START_FEN, ['e2e4', 'e7e5']);
  s.play.line.extra[1] = { eval: { kind: 'cp', value: 31 }, note: 'kept' };
  s.play.ply = 1;
  s.play.user = 'b';
  s.play.tc = { kind: 'clock', base: 60000, inc: 1000 };
  s.play.left = { w: 50000, b: 40000 };
  s.play.running = 'w';
  s.play.since = 1000;
  s.an.line = newLine(KIWIPETE, ['e2a6']);
  s.an.ply = 0;
  const rec = JSON.parse(JSON.stringify(recordOf(s, 3500)));
  assert.deepEqual(rec.play.left, { w: 47500, b: 40000 }, 'the running clock is counted to the moment of saving');
  const t = structuredClone(state);
  assert.equal(applyRecord(t, rec), true, 'the clock was running');
  for (const k of ['mode', 'flipped', 'sound', 'fenText']) assert.deepEqual(t[k], s[k], k);
  assert.deepEqual(t.play.line, s.play.line);
  assert.deepEqual([t.play.ply, t.play.user, t.play.tc, t.play.left], [1, 'b', s.play.tc, { w: 47500, b: 40000 }]);
  assert.deepEqual([t.an.line, t.an.ply], [s.an.line, 0]);
});

test('storage record: a broken one changes nothing it cannot check', () => {
  const t = structuredClone(state);
  assert.equal(applyRecord(t, { v: 99, mode: 'analyse' }), false);
  assert.equal(t.mode, 'play');
  applyRecord(t, { v: 1, play: { line: { startFen: 'not a fen', moves: [] } }, an: { line: { startFen: START_FEN, moves: ['e2e4', 'e2e4', 'e7e5'] } } });
  assert.deepEqual(t.play.line.moves, [], 'a bad start position is refused');
  assert.deepEqual(t.an.line.moves, ['e2e4'], 'an illegal move ends the line');
});

test('address over storage: the tab and its line', () => {
  const t = structuredClone(state);
  assert.equal(applyUrl(t, '#' + encodeUrlState({ mode: 'analyse', startFen: KIWIPETE, moves: ['e2a6', 'b4c3'], ply: 1 })), true);
  assert.deepEqual([t.mode, t.an.line.startFen, t.an.line.moves, t.an.ply], ['analyse', KIWIPETE, ['e2a6', 'b4c3'], 1]);
  assert.equal(urlOf(t), encodeUrlState({ mode: 'analyse', startFen: KIWIPETE, moves: ['e2a6', 'b4c3'], ply: 1 }));
  assert.equal(applyUrl(t, '#mode=play&moves=e2e4,e7e4'), true);
  assert.deepEqual(t.play.line.moves, ['e2e4']);
});

test('a move at an earlier ply: the same move keeps the line, another cuts it', () => {
  const line = newLine(START_FEN, ['e2e4', 'e7e5', 'g1f3']);
  assert.equal(playAt(line, 1, 'e7e5').san, 'e5');
  assert.deepEqual(line.moves, ['e2e4', 'e7e5', 'g1f3']);
  assert.equal(playAt(line, 1, 'c7c5').san, 'c5');
  assert.deepEqual([line.moves, line.sans], [['e2e4', 'c7c5'], ['e4', 'c5']]);
  assert.equal(playAt(line, 2, 'e1e3'), null);
});

test('who can still mate, and what a flag gives', () => {
  for (const [fen, color, want] of [
    ['7k/8/8/8/8/8/8/K7 w - - 0 1', 'w', false],              // bare king
    ['7k/8/8/8/8/8/8/KN6 w - - 0 1', 'w', false],             // knight against a bare king
    ['7k/8/8/8/8/8/8/KB6 w - - 0 1', 'w', false],             // bishop against a bare king
    ['7k/7p/8/8/8/8/8/KN6 w - - 0 1', 'w', true],             // knight: the pawn can block
    ['7k/8/8/8/8/8/8/KNN5 w - - 0 1', 'w', true],             // two knights: a mate with help
    ['7k/8/8/8/8/8/8/KB1B4 w - - 0 1', 'w', false],           // bishops on one colour
    ['7k/8/8/8/8/8/8/KBB5 w - - 0 1', 'w', true],             // bishops on both
    ['7k/8/8/8/8/8/P7/K7 w - - 0 1', 'w', true],              // a pawn
    ['7k/8/8/8/8/8/8/KQ6 w - - 0 1', 'b', false],
    ['7k/8/8/8/8/8/8/KR6 w - - 0 1', 'w', true],
  ]) assert.equal(canMate(new Chess(fen), color), want, `${color} in ${fen}`);
  const flag = new Chess('7k/8/8/8/8/8/8/KQ6 w - - 0 1');
  assert.deepEqual(flagResult(flag, 'w'), { text: "White's time ran out, but Black cannot mate: draw.", result: '1/2-1/2' });
  assert.deepEqual(flagResult(flag, 'b'), { text: 'Black lost on time.', result: '1-0' });
});

test('the end of a game and its result', () => {
  for (const [fen, want] of [
    ['7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', { text: 'Checkmate: White wins.', result: '1-0' }],
    ['8/8/8/8/8/6k1/6q1/7K w - - 0 1', { text: 'Checkmate: Black wins.', result: '0-1' }],
    ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', { text: 'Stalemate: draw.', result: '1/2-1/2' }],
    ['7k/8/6K1/8/8/8/8/6N1 b - - 0 1', { text: 'Draw: insufficient material.', result: '1/2-1/2' }],
    ['7k/8/6K1/8/8/8/8/6Q1 b - - 0 1', null],
  ]) assert.deepEqual(gameEnd(new Chess(fen)), want, fen);
});

test('expected score: even at 0, towards the side ahead, all or nothing for a mate', () => {
  assert.equal(expectedScore({ kind: 'cp', value: 0 }), 0.5);
  assert.equal(expectedScore(null), 0.5);
  const up = expectedScore({ kind: 'cp', value: 300 });
  assert.ok(up > 0.7 && up < 0.8, String(up));
  assert.ok(Math.abs(expectedScore({ kind: 'cp', value: -300 }) - (1 - up)) < 1e-12);
  assert.equal(expectedScore({ kind: 'mate', value: 3 }), 1);
  assert.equal(expectedScore({ kind: 'mate', value: -1 }), 0);
  assert.deepEqual(whiteView({ kind: 'mate', value: 2 }, false), { kind: 'mate', value: -2 });
});
