// Scores into winning chances, and moves judged by the chances they lose.
// Scores here are from White's side: { kind: 'cp', value: centipawns },
// { kind: 'mate', value: moves } (positive: White mates) or, for a position
// where the game is over by the rules, { kind: 'end', value: 1 | 0.5 | 0 }
// (White's result).

// The logistic curve the big sites fit to their games: a centipawn score
// into the expected score of the side it is for.
const LOGISTIC = 0.00368208;

// A move loses winning chances when the mover's expected score (0 to 1)
// drops by at least DROP from the position before to the one after. The
// first class reached, from the top, is the move's.
export const MOVE_CLASSES = [
  { name: 'blunder', mark: '??', drop: 0.15 },
  { name: 'mistake', mark: '?', drop: 0.10 },
  { name: 'inaccuracy', mark: '?!', drop: 0.05 },
];

// White's expected score, 0 to 1.
export function expectedScore(score) {
  if (score.kind === 'end') return score.value;
  if (score.kind === 'mate') return score.value > 0 ? 1 : 0;
  return 1 / (1 + Math.exp(-LOGISTIC * score.value));
}

// The class of the move from position BEFORE to AFTER by WHITE (true) or
// Black, or null. The engine's own choice is never marked: its drop is the
// search's horizon, not the player's.
export function moveClass(before, after, white, { played, best } = {}) {
  if (played && best && played === best) return null;
  const sign = white ? 1 : -1;
  const drop = sign * (expectedScore(before) - expectedScore(after));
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
  if (score.kind === 'mate') return '#' + score.value;
  if (score.kind === 'cp') return (score.value / 100).toFixed(2);
  return '';
}

// "[%eval ...]" text back into a score; null for anything else.
export function parseEvalText(text) {
  const m = /^#(-?\d+)$/.exec(text);
  if (m) return Number(m[1]) ? { kind: 'mate', value: Number(m[1]) } : null;
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(text)) return null;
  return { kind: 'cp', value: Math.round(Number(text) * 100) };
}
