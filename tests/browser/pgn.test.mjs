// PGN out and in, on the built site's module: ZORVA_SITE=DIR node --test pgn.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = path.resolve(process.env.ZORVA_SITE || 'build/wasm/site');
const { writePgn, readPgn, timeControlTag } = await import(pathToFileURL(path.join(site, 'pgn.js')));

const TAGS = { Event: 'Casual game', Site: 'https://example.org/', Date: '2027.01.04', White: 'Me "the \\ one"', Black: 'Zorva', Result: '1-0', TimeControl: '300+2' };
const SCHOLAR = ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6', 'h5f7'];

const tagsOf = (pgn) => [...pgn.matchAll(/^\[(\w+) "((?:[^"\\]|\\.)*)"\]$/gm)].map((m) => [m[1], m[2]]);

test('tags: the roster in its order, TimeControl, FEN and SetUp only from a set-up position', () => {
  const pgn = writePgn({ moves: SCHOLAR, tags: TAGS });
  assert.deepEqual(tagsOf(pgn), [
    ['Event', 'Casual game'], ['Site', 'https://example.org/'], ['Date', '2027.01.04'], ['Round', '-'],
    ['White', 'Me \\"the \\\\ one\\"'], ['Black', 'Zorva'], ['Result', '1-0'], ['TimeControl', '300+2'],
  ]);
  assert.match(pgn, /\n\n1\. e4 e5 2\. Bc4 Nc6 3\. Qh5 Nf6 4\. Qxf7# 1-0\n$/);

  const fen = '4k3/8/8/8/8/8/4P3/4K2R b K - 3 41';
  const tags = tagsOf(writePgn({ startFen: fen, moves: ['e8d7', 'e1g1'], tags: { Result: '*' } }));
  assert.deepEqual(tags.slice(-2), [['SetUp', '1'], ['FEN', fen]]);
  assert.equal(tags.find(([k]) => k === 'Event')[1], '?');
  assert.equal(timeControlTag({ kind: 'clock', base: 180000, inc: 0 }), '180+0');
  assert.equal(timeControlTag({ kind: 'depth', depth: 6 }), '-');
});

test('eval comments: pawns from White with two decimals, mates as #N in moves, none for a game over', () => {
  // Mates from White's side in plies, as the page keeps them.
  const scores = [
    { kind: 'cp', value: 20 }, { kind: 'cp', value: 35 }, { kind: 'cp', value: -120 }, { kind: 'cp', value: 0 },
    { kind: 'cp', value: -7 }, { kind: 'mate', value: 6 }, { kind: 'mate', value: -5 }, { kind: 'end', value: 1 },
  ];
  const pgn = writePgn({ moves: SCHOLAR, tags: { Result: '1-0' }, scores });
  const movetext = pgn.split('\n\n')[1].replace(/\n/g, ' ');
  assert.equal(movetext, '{ [%eval 0.20] } 1. e4 { [%eval 0.35] } 1... e5 { [%eval -1.20] } 2. Bc4 { [%eval 0.00] } ' +
    '2... Nc6 { [%eval -0.07] } 3. Qh5 { [%eval #3] } 3... Nf6 { [%eval #-3] } 4. Qxf7# 1-0 ');
  for (const line of pgn.split('\n')) assert.ok(line.length <= 79, `line of ${line.length}: ${line}`);
});

test('a written game reads back: moves, start, tags and scores', () => {
  const fen = 'r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 20';
  const moves = ['e8c8', 'e1g1', 'h8h1', 'g1h1'];
  // Mates in plies, as they are: even with the mated side to move.
  const scores = [{ kind: 'mate', value: 8 }, { kind: 'mate', value: -4 }, null, { kind: 'mate', value: -6 }, { kind: 'cp', value: 1 }];
  const back = readPgn(writePgn({ startFen: fen, moves, tags: TAGS, scores }));
  assert.equal(back.error, undefined);
  assert.deepEqual([back.startFen, back.moves, back.scores, back.more], [fen, moves, scores, 0]);
  assert.equal(back.tags.White, TAGS.White);
  assert.equal(back.tags.TimeControl, '300+2');
  assert.ok(!('FEN' in back.tags) && !('SetUp' in back.tags));
});

test('import of other sites\' games: clock comments, variations and NAGs skipped, the first game of several', () => {
  const text = '\uFEFF[Event "Rated blitz"]\r\n[Site "elsewhere"]\r\n\r\n1. e4 { [%eval 0.17] [%clk 0:03:00] } 1... c5 { [%clk 0:03:00] [%eval 0.19] } ' +
    '2. Nf3 $1 (2. Nc3 Nc6 { a line }) 2... d6?! { [%eval #-4] } 1-0\r\n\r\n[Event "second"]\r\n\r\n1. d4 *\r\n';
  const got = readPgn(text);
  assert.equal(got.error, undefined);
  assert.deepEqual(got.moves, ['e2e4', 'c7c5', 'g1f3', 'd7d6']);
  assert.deepEqual(got.scores, [null, { kind: 'cp', value: 17 }, { kind: 'cp', value: 19 }, null, { kind: 'mate', value: -8 }]);
  assert.equal(got.tags.Event, 'Rated blitz');
  assert.equal(got.tags.Result, '1-0');
  assert.equal(got.more, 1);
});

test('a bad PGN gets a message that says what is wrong, and nothing else', () => {
  for (const [text, want] of [
    ['', /no PGN/],
    ['  \n ', /no PGN/],
    ['1. e4 e5 2. Nf3 Nc6 3. Ke3 *', /"Ke3" at move 3\. is not a legal move/],
    ['1. e4 e5 2. Nf3 Qxh7 *', /"Qxh7" at move 2\.\.\. is not a legal move/],
    ['[Event "x"]\n\n1. e4 {unclosed', /cannot be read at line 3/],
    ['[SetUp "1"]\n[FEN "4k3/8/8/8/8/8/8/4K2X w - - 0 1"]\n\n1. Kd2 *', /FEN tag is not a valid position/],
    ['[FEN "k7/8/8/8/8/8/8/K6Q w - - 0 1"]\n\n*', /FEN tag is not a valid position: the side not to move is in check/],
    ['[Variant "Chess960"]\n\n1. e4 *', /variant "Chess960"/],
  ]) {
    const got = readPgn(text);
    assert.deepEqual(Object.keys(got), ['error'], JSON.stringify(text));
    assert.match(got.error, want, JSON.stringify(text));
  }
});
