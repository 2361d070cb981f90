// The review's arithmetic and its runner, on the built site's modules:
// ZORVA_SITE=DIR node --test review.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = path.resolve(process.env.ZORVA_SITE || 'build/wasm/site');
const load = (name) => import(pathToFileURL(path.join(site, name)));
const { expectedScore } = await load('score.js');
const { moveClass, gameClasses, MOVE_CLASSES } = await load('review-math.js');
const { runReview } = await load('review-run.js');

const cp = (value) => ({ kind: 'cp', value });
const near = (got, want, what) => assert.ok(Math.abs(got - want) < 5e-4, `${what}: ${got}, want ${want}`);

test('expected score: the logistic curve from White\'s side, mates at the ends', () => {
  for (const [score, want] of [
    [cp(0), 0.5], [cp(100), 0.5911], [cp(-100), 0.4089], [cp(300), 0.7511], [cp(-1000), 0.0246],
    [{ kind: 'mate', value: 1 }, 1], [{ kind: 'mate', value: -12 }, 0],
  ]) near(expectedScore(score), want, JSON.stringify(score));
});

test('move classes by the mover\'s drop in expected score, each threshold named once', () => {
  assert.deepEqual(MOVE_CLASSES.map((c) => [c.name, c.mark]), [['blunder', '??'], ['mistake', '?'], ['inaccuracy', '?!']]);
  // The centipawns against the mover, on the curve, for a drop from an even
  // position of just under and just over each threshold.
  const at = (drop) => Math.log(1 / (0.5 - drop) - 1) / 0.00368208;
  for (const c of MOVE_CLASSES) {
    const over = Math.ceil(at(c.drop) + 1);
    const under = Math.floor(at(c.drop) - 1);
    assert.equal(moveClass(cp(0), cp(-over), true)?.name, c.name, `White 0 to ${-over}`);
    assert.notEqual(moveClass(cp(0), cp(-under), true)?.name, c.name, `White 0 to ${-under}`);
    assert.equal(moveClass(cp(0), cp(over), false)?.name, c.name, `Black 0 to ${over}`);
    assert.notEqual(moveClass(cp(0), cp(under), false)?.name, c.name, `Black 0 to ${under}`);
  }
  for (const [before, after, white, want] of [
    [cp(0), cp(-900), true, 'blunder'],                              // a queen given away
    [cp(50), cp(-80), true, 'mistake'],
    [cp(0), cp(100), false, 'inaccuracy'],                           // a pawn
    [cp(0), cp(-900), false, null],                                  // Black's gain
    [cp(-300), cp(-320), true, null],                                // small drop when lost already
    [{ kind: 'mate', value: 2 }, cp(150), true, 'blunder'],          // a mate let go
    [{ kind: 'mate', value: 2 }, { kind: 'mate', value: 5 }, true, null],
    [cp(500), { kind: 'end', value: 0.5 }, true, 'blunder'],         // stalemate when winning
    [{ kind: 'mate', value: -1 }, { kind: 'end', value: 0 }, false, null], // the mate itself
  ]) assert.equal(moveClass(before, after, white)?.name ?? null, want, JSON.stringify([before, after, white]));
  assert.equal(moveClass(cp(0), cp(-900), true, { played: 'e2e4', best: 'e2e4' }), null, 'the engine\'s own move');
});

test('classes of a game: the movers alternate from the side to move first', () => {
  const names = (classes) => classes.map((c) => c?.name ?? null);
  const scores = [cp(0), cp(400), cp(400), cp(1200), null, cp(400)];
  const moves = ['a', 'b', 'c', 'd', 'e'];
  assert.deepEqual(names(gameClasses(scores, ['', '', '', '', '', ''], moves, false)), ['blunder', null, 'blunder', null, null]);
  assert.deepEqual(names(gameClasses(scores, ['', '', '', '', '', ''], moves, true)), [null, null, null, null, null]);
  // A move the engine chose too is not marked.
  assert.deepEqual(names(gameClasses(scores, ['a', '', '', '', '', ''], moves, false)), [null, null, 'blunder', null, null]);
});

// An engine as the page's engine.js: search() drops the search before it;
// the answers come from a script, one position at a time, when told to.
function fakeEngine(answer) {
  const link = { sent: [], waiting: null, newGames: 0 };
  const drop = () => {
    const w = link.waiting;
    link.waiting = null;
    if (w) w.onDropped();
  };
  link.search = (position, go, { onInfo, onBestmove, onDropped }) => {
    drop();
    link.sent.push(position + ' | ' + go);
    link.waiting = { position, onInfo, onBestmove, onDropped };
  };
  link.cancel = () => { drop(); link.sent.push('cancel'); };
  link.newGame = () => { link.newGames++; };
  link.answer = () => {
    const w = link.waiting;
    link.waiting = null;
    const [lines, best] = answer(w.position);
    for (const l of lines) w.onInfo(l);
    w.onBestmove(best);
  };
  return link;
}

test('the runner: every position searched with the budget, White\'s scores, game over not asked, progress', async () => {
  // Fool's mate: the last position is mate, never searched.
  const moves = ['f2f3', 'e7e5', 'g2g4', 'd8h4'];
  const link = fakeEngine((position) => {
    const n = position.includes(' moves ') ? position.split(' moves ')[1].split(' ').length : 0;
    return [[
      'info depth 1 score cp 10 nodes 20 pv a2a3',
      n === 3 ? 'info depth 2 score mate 1 nodes 40 pv d8h4' : `info depth 2 score cp ${-30 * n} nodes 40 pv a2a3`,
      'info depth 3 score cp 999 lowerbound nodes 50 pv a2a3',
      'info depth 3 currmove a2a3 currmovenumber 1',
    ], 'm' + n];
  });
  const progress = [];
  const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
  const run = runReview({ engine: link, line: { startFen: start, moves }, budget: { kind: 'depth', depth: 9 },
    onProgress: (p) => progress.push([p.done, p.total, p.index]) });
  assert.equal(link.newGames, 1);
  for (let i = 0; i < 4; i++) link.answer();
  const r = await run.done;
  assert.equal(link.waiting, null);
  assert.deepEqual(link.sent, ['position startpos | go depth 9',
    ...[1, 2, 3].map((n) => 'position startpos moves ' + moves.slice(0, n).join(' ') + ' | go depth 9')]);
  assert.deepEqual(r, {
    scores: [cp(0), cp(30), cp(-60), { kind: 'mate', value: -1 }, { kind: 'end', value: 0 }],
    best: ['m0', 'm1', 'm2', 'm3', ''], cancelled: false,
  });
  assert.deepEqual(progress, [[1, 5, 0], [2, 5, 1], [3, 5, 2], [4, 5, 3], [5, 5, 4]]);
});

test('the runner: Cancel, or another search on the engine, ends the review at once', async () => {
  const line = { startFen: '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', moves: ['e2e4', 'e8d7'] };
  for (const stop of ['cancel', 'search']) {
    const link = fakeEngine(() => [['info depth 1 score cp 5 nodes 1 pv e2e4'], 'e2e4']);
    const run = runReview({ engine: link, line, budget: { kind: 'movetime', ms: 500 } });
    link.answer();
    if (stop === 'cancel') run.cancel();
    else link.search('position startpos', 'go infinite', { onDropped: () => {} });
    const r = await run.done;
    assert.equal(r.cancelled, true, stop);
    assert.deepEqual(r.scores, [cp(5), null, null], stop);
    assert.deepEqual(link.sent.slice(1, 3), ['position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 | go movetime 500',
      stop === 'cancel' ? 'cancel' : 'position startpos | go infinite'], stop);
    assert.equal(link.sent.length, 3, stop);
  }
});
