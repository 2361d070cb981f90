// How a game ends, by the rules, beyond what chess.js says.
const NAME = { w: 'White', b: 'Black' };

// How the game on GAME ends here: { text, result } with the result as a
// game record writes it ('1-0', '0-1', '1/2-1/2'), or null while it goes on.
export function gameEnd(game) {
  const draw = (text) => ({ text, result: '1/2-1/2' });
  if (game.isCheckmate()) {
    const winner = game.turn() === 'w' ? 'b' : 'w';
    return { text: 'Checkmate: ' + NAME[winner] + ' wins.', result: winner === 'w' ? '1-0' : '0-1' };
  }
  if (game.isStalemate()) return draw('Stalemate: draw.');
  if (game.isThreefoldRepetition()) return draw('Draw by threefold repetition.');
  if (game.isDrawByFiftyMoves()) return draw('Draw by the fifty-move rule.');
  if (game.isInsufficientMaterial()) return draw('Draw: insufficient material.');
  return null;
}

// Whether COLOR could still mate by some series of legal moves: not with a
// lone king, nor with one minor piece against a lone king, nor with bishops
// all on one colour of square when nothing of the other side can block on
// the other colour.
export function canMate(game, color) {
  const own = [];
  const other = [];
  game.board().forEach((row, r) => row.forEach((p, f) => {
    if (p && p.type !== 'k') (p.color === color ? own : other).push({ type: p.type, dark: (r + f) % 2 === 1 });
  }));
  if (own.some((p) => p.type === 'p' || p.type === 'r' || p.type === 'q')) return true;
  if (own.length === 0) return false;
  if (own.length === 1 && other.length === 0) return false;
  if (own.every((p) => p.type === 'b')) {
    const dark = own[0].dark;
    return !own.every((p) => p.dark === dark) || !other.every((p) => p.type === 'b' && p.dark === dark);
  }
  return true;
}

// SIDE's clock reached zero: a loss, or a draw when the other side cannot mate.
export function flagResult(game, side) {
  const winner = side === 'w' ? 'b' : 'w';
  if (!canMate(game, winner)) {
    return { text: NAME[side] + "'s time ran out, but " + NAME[winner] + ' cannot mate: draw.', result: '1/2-1/2' };
  }
  return { text: NAME[side] + ' lost on time.', result: winner === 'w' ? '1-0' : '0-1' };
}
