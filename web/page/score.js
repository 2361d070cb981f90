// Scores from White's side and what they are worth.

// The engine's score (from the side to move) as White's: { kind, value },
// mate values still in plies.
export function whiteView(score, whiteToMove) {
  return { kind: score.kind, value: whiteToMove ? score.value : -score.value };
}

// Centipawns to White's expected score (0 to 1) on a logistic curve; a mate
// is worth all or nothing.
export const EXPECTED_SCORE_SLOPE = 0.00368208;

export function expectedScore(white) {
  if (!white) return 0.5;
  if (white.kind === 'mate') return white.value > 0 ? 1 : 0;
  return 1 / (1 + Math.exp(-EXPECTED_SCORE_SLOPE * white.value));
}
