// The page's reading of engine lines and its score and line texts, on the
// built site's own module: node uci_text.mjs SITE
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = process.argv[2];
const { parseInfo, scoreText, pvText, checkFen } = await import(pathToFileURL(path.resolve(site, 'uci-text.js')));
let passed = 0;
let failed = 0;
function expect(what, got, want) {
  const ok = JSON.stringify(got) === JSON.stringify(want);
  if (ok) passed++;
  else {
    failed++;
    console.log(`FAILED ${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
}

// The engine's own spacing: two blanks after "info", a trailing blank.
const info = parseInfo('info  nps 3951243 depth 10 seldepth 12 score cp -35 nodes 59889 pv e2e3 g8f6 ');
expect('fields', [info.depth, info.seldepth, info.score, info.nodes, info.nps, info.pv],
  [10, 12, { kind: 'cp', value: -35 }, 59889, 3951243, ['e2e3', 'g8f6']]);
expect('bound', parseInfo('info depth 3 score cp 20 upperbound nodes 5').score, { kind: 'cp', value: 20, bound: 'upperbound' });
expect('not info', parseInfo('bestmove e2e4'), null);

// Side-to-move scores to White's view; mate distances in plies to moves.
for (const [score, whiteToMove, want] of [
  [{ kind: 'cp', value: 35 }, true, '+0.35'],
  [{ kind: 'cp', value: 35 }, false, '-0.35'],
  [{ kind: 'cp', value: 0 }, false, '0.00'],
  [{ kind: 'mate', value: 1 }, true, '#1'],
  [{ kind: 'mate', value: 3 }, true, '#2'],
  [{ kind: 'mate', value: 1 }, false, '#-1'],
  [{ kind: 'mate', value: -2 }, true, '#-1'],
  [{ kind: 'mate', value: -4 }, false, '#2'],
]) expect(`score ${JSON.stringify(score)} ${whiteToMove ? 'white' : 'black'} to move`, scoreText(score, whiteToMove), want);

const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const afterE4 = 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1';
expect('line', pvText(start, ['e2e4', 'e7e5', 'g1f3']), { text: '1. e4 e5 2. Nf3', legal: true });
expect('line from black', pvText(afterE4, ['c7c5', 'g1f3']), { text: '1... c5 2. Nf3', legal: true });
expect('promotion', pvText('8/P7/8/8/8/8/8/k6K w - - 0 1', ['a7a8q']).text, '1. a8=Q+');
expect('line for another position', pvText(start, ['e2e4', 'e2e4']), { text: '1. e4 (e2e4?)', legal: false });

expect('fen kept', checkFen('  ' + start.replace(/ /g, '   ') + ' '), { fen: start });
expect('bad fen', 'error' in checkFen('8/8/8/8/8/8/8/8 w - - 0 1'), true);
// Castling rights with the king or the rook away from its square are dropped.
expect('castling without rooks', checkFen('r3k2r/pppppppp/8/8/8/8/PPPPPPPP/4K3 w KQkq - 0 1'),
  { fen: 'r3k2r/pppppppp/8/8/8/8/PPPPPPPP/4K3 w kq - 0 1', note: 'Castling rights KQ dropped: the king or rook is not on its square.' });
expect('castling, king moved', checkFen('r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1').fen, 'r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1');
expect('castling, one rook', checkFen('r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1').fen, 'r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1');
expect('castling possible', checkFen(start), { fen: start });
expect('side not to move in check', checkFen('k7/8/8/8/8/8/8/K6Q w - - 0 1'), { error: 'the side not to move is in check' });

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
