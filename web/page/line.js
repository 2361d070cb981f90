// A line of moves from a start position, and the one way to add a move.
import { Chess } from './vendor/chess.js/chess.js';
import { playUci } from './uci-text.js';

export const START_FEN = new Chess().fen();

export function newLine(startFen, moves = []) {
  const line = { startFen, moves: [], sans: [], extra: [] };
  const game = new Chess(startFen);
  for (const uci of moves) {
    const move = playUci(game, uci);
    if (!move) break;
    line.moves.push(uci);
    line.sans.push(move.san);
    line.extra.push({});
  }
  return line;
}

// The game up to PLY, with its history (repetitions count).
export function gameAt(line, ply = line.moves.length) {
  const game = new Chess(line.startFen);
  for (let i = 0; i < ply; i++) playUci(game, line.moves[i]);
  return game;
}

// Plays UCI at PLY: the moves after PLY are dropped unless UCI is the next
// one. The chess.js move, or null when illegal.
export function playAt(line, ply, uci) {
  const game = gameAt(line, ply);
  const move = playUci(game, uci);
  if (!move) return null;
  if (line.moves[ply] !== uci) {
    line.moves.length = line.sans.length = line.extra.length = ply;
    line.moves.push(uci);
    line.sans.push(move.san);
    line.extra.push({});
  }
  return move;
}

export function truncate(line, ply) {
  line.moves.length = line.sans.length = line.extra.length = Math.min(ply, line.moves.length);
}

export function positionLine(line, ply = line.moves.length) {
  const base = line.startFen === START_FEN ? 'position startpos' : 'position fen ' + line.startFen;
  return ply ? base + ' moves ' + line.moves.slice(0, ply).join(' ') : base;
}
