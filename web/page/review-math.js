// Moves judged by the winning chances they lose, and scores in the text of
// [%eval ...] comments. Scores are White's as score.js has them (mate
// distances in plies) or, for a position where the game is over by the
// rules, { kind: 'end', value: 1 | 0.5 | 0 } (White's result).
import { expectedScore } from './score.js';

// A move loses winning chances when the mover's expected score (0 to 1)
// drops by at least DROP from the position before to the one after. The
// first class reached, from the top, is the move's.
export const MOVE_CLASSES = [
  { name: 'blunder', plural: 'blunders', mark: '??', drop: 0.15 },
  { name: 'mistake', plural: 'mistakes', mark: '?', drop: 0.10 },
  { name: 'inaccuracy', plural: 'inaccuracies', mark: '?!', drop: 0.05 },
];

// White's expected score at a position, the game over there or not.
export function expectedAt(score) {
  return score.kind === 'end' ? score.value : expectedScore(score);
}

// The class of the move from position BEFORE to AFTER by WHITE (true) or
// Black, or null. The engine's own choice is never marked: its drop is the
// search's horizon, not the player's.
export function moveClass(before, after, white, { played, best } = {}) {
  if (played && best && played === best) return null;
  const sign = white ? 1 : -1;
  const drop = sign * (expectedAt(before) - expectedAt(after));
  return MOVE_CLASSES.find((c) => drop >= c.drop) || null;
}

// The class of every move of a reviewed game: SCORES and BEST per position
// (index 0 the start), MOVES the moves played as UCI, WHITE_FIRST whether
// White made the first. Entry i is the class of move i (null when unmarked).
export function gameClasses(scores, best, moves, whiteFirst) {
  return moves.map((played, i) => {
    if (!scores[i] || !scores[i + 1]) return null;
    const white = (i % 2 === 0) === whiteFirst;
    return moveClass(scores[i], scores[i + 1], white, { played, best: best[i] });
  });
}

// The text other sites read in a [%eval ...] comment: pawns with two
// decimals, or #N / #-N for a mate in N moves; none for a game over.
export function evalText(score) {
  if (score.kind === 'mate') return '#' + Math.sign(score.value) * Math.ceil(Math.abs(score.value) / 2);
  if (score.kind === 'cp') return (score.value / 100).toFixed(2);
  return '';
}

// "[%eval ...]" text back into a score, in a position with WHITE_TO_MOVE;
// null for anything else. The side to move gives the plies of a mate: the
// mating side's own move first or not.
export function parseEvalText(text, whiteToMove) {
  const m = /^#(-?\d+)$/.exec(text);
  if (m) {
    const moves = Number(m[1]);
    if (!moves) return null;
    const plies = 2 * Math.abs(moves) - ((moves > 0) === whiteToMove ? 1 : 0);
    return { kind: 'mate', value: Math.sign(moves) * plies };
  }
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(text)) return null;
  return { kind: 'cp', value: Math.round(Number(text) * 100) };
}
