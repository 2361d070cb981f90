// Reading the engine's lines and writing them for people.
import { Chess } from './vendor/chess.js/chess.js';

// "info ..." line into its fields; null for any other line. currmove lines
// have no score and are of no use to the page's table.
export function parseInfo(line) {
  const t = line.trim().split(/\s+/);
  if (t[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < t.length; i++) {
    switch (t[i]) {
      case 'depth': case 'seldepth': case 'nodes': case 'nps': case 'time':
      case 'currmovenumber': case 'hashfull':
        info[t[i]] = Number(t[++i]);
        break;
      case 'currmove':
        info.currmove = t[++i];
        break;
      case 'score':
        info.score = { kind: t[++i], value: Number(t[++i]) };
        if (t[i + 1] === 'lowerbound' || t[i + 1] === 'upperbound') info.score.bound = t[++i];
        break;
      case 'pv':
        info.pv = t.slice(i + 1);
        i = t.length;
        break;
      default:
        break;
    }
  }
  return info;
}

// "bestmove X [ponder Y]" into X; null for other lines.
export function parseBestmove(line) {
  const t = line.trim().split(/\s+/);
  return t[0] === 'bestmove' ? (t[1] || '0000') : null;
}

// The engine scores from the side to move and gives mate distances in
// plies; people read scores from White's side and mates in moves.
export function scoreText(score, whiteToMove) {
  if (!score) return '';
  const sign = whiteToMove ? 1 : -1;
  if (score.kind === 'mate') {
    const plies = score.value * sign;
    const moves = Math.ceil(Math.abs(plies) / 2);
    return (plies < 0 ? '#-' : '#') + moves;
  }
  const pawns = (score.value * sign) / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

export function countText(n) {
  if (n === undefined) return '';
  if (n >= 1e7) return (n / 1e6).toFixed(1) + 'M';
  if (n >= 1e4) return Math.round(n / 1e3) + 'k';
  return String(n);
}

export function moveToUci(move) {
  return move.from + move.to + (move.promotion || '');
}

// Plays a UCI move on a chess.js game; the move made, or null when illegal.
export function playUci(game, uci) {
  if (!/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) return null;
  try {
    return game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  } catch {
    return null;
  }
}

// A principal line in SAN with move numbers; an illegal move (the engine
// answering for another position) ends it and is shown as it came.
export function pvText(fen, pv) {
  const game = new Chess(fen);
  const out = [];
  let legal = true;
  for (let i = 0; i < pv.length; i++) {
    const white = game.turn() === 'w';
    const number = game.moveNumber();
    const move = playUci(game, pv[i]);
    if (!move) {
      legal = false;
      out.push('(' + pv.slice(i).join(' ') + '?)');
      break;
    }
    if (white) out.push(number + '. ' + move.san);
    else out.push((i === 0 ? number + '... ' : '') + move.san);
  }
  return { text: out.join(' '), legal };
}

// The user's FEN, checked: chess.js's own FEN of it goes to the engine, so
// the engine sees only positions chess.js took. Returns { fen [, note] } or
// { error }.
export function checkFen(text) {
  const fen = text.trim().replace(/\s+/g, ' ');
  let game;
  try {
    game = new Chess(fen);
  } catch (e) {
    return { error: String(e.message || e).replace(/^Invalid FEN: /, '') };
  }
  const waiting = game.turn() === 'w' ? 'b' : 'w';
  const king = game.findPiece({ type: 'k', color: waiting })[0];
  if (king && game.isAttacked(king, game.turn())) {
    return { error: 'the side not to move is in check' };
  }
  const dropped = impossibleCastling(game);
  if (dropped) {
    const fen = game.fen().split(' ');
    fen[2] = fen[2].split('').filter((c) => !dropped.includes(c)).join('') || '-';
    game = new Chess(fen.join(' '));
    return { fen: game.fen(), note: 'Castling rights ' + dropped + ' dropped: the king or rook is not on its square.' };
  }
  return { fen: game.fen() };
}

// Castling rights the position cannot have: the king or that rook is not
// on its first square.
function impossibleCastling(game) {
  const rights = game.fen().split(' ')[2];
  const needs = { K: ['e1', 'h1', 'w'], Q: ['e1', 'a1', 'w'], k: ['e8', 'h8', 'b'], q: ['e8', 'a8', 'b'] };
  let dropped = '';
  for (const c of rights === '-' ? '' : rights) {
    const [king, rook, color] = needs[c];
    const k = game.get(king);
    const r = game.get(rook);
    if (!k || k.type !== 'k' || k.color !== color || !r || r.type !== 'r' || r.color !== color) dropped += c;
  }
  return dropped;
}
