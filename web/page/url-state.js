// The page's address: the tab and its line, so that a link opens the same
// game or position. Pure: a record in, the text after '#' out, and back.
//   #mode=analyse&fen=FEN&moves=e2e4,e7e5&ply=1
//   #mode=play&side=b&moves=e2e4
// fen is left out for the start position, ply when it is the last one.
import { START_FEN } from './line.js';

export function encodeUrlState({ mode, startFen, moves, ply, side }) {
  const p = new URLSearchParams();
  p.set('mode', mode);
  if (mode === 'play' && side) p.set('side', side);
  if (startFen !== START_FEN) p.set('fen', startFen);
  if (moves.length) p.set('moves', moves.join(','));
  if (ply !== undefined && ply !== moves.length) p.set('ply', String(ply));
  return p.toString();
}

// null when HASH holds no state; moves that are not moves are cut there
// (whether they are legal is for the caller to find).
export function decodeUrlState(hash) {
  const p = new URLSearchParams(hash.replace(/^#/, ''));
  const mode = p.get('mode');
  if (mode !== 'play' && mode !== 'analyse') return null;
  const moves = [];
  for (const m of (p.get('moves') || '').split(',')) {
    if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(m)) break;
    moves.push(m);
  }
  let ply = moves.length;
  if (p.has('ply')) {
    const n = Number(p.get('ply'));
    if (Number.isInteger(n) && n >= 0) ply = Math.min(n, moves.length);
  }
  const side = p.get('side') === 'b' ? 'b' : 'w';
  return { mode, startFen: p.get('fen') || START_FEN, moves, ply, side };
}
