// A game's review: every position searched in turn with one budget, the
// start first. Results per position: the score from White's side (see
// review-math.js) and the engine's best move there.
import { Chess } from './vendor/chess.js/chess.js';
import { parseInfo, whiteScore, playUci } from './uci-text.js';

export function budgetGo(budget) {
  return budget.kind === 'depth' ? 'go depth ' + budget.depth : 'go movetime ' + budget.ms;
}

// The score of a position where the game is over by the rules, or null.
export function endScore(game) {
  if (game.isCheckmate()) return { kind: 'end', value: game.turn() === 'w' ? 0 : 1 };
  return game.isGameOver() ? { kind: 'end', value: 0.5 } : null;
}

// Reviews the game from START_FEN by MOVES (UCI) on LINK (the page's engine
// link), POSITION_LINE(startFen, moves) giving the engine's position
// command. ON_PROGRESS({ done, total, index, score, best }) after each
// position. Returns { done: a promise of { scores, best, cancelled },
// cancel() }. Nothing else may search on the link until it is done.
export function runReview({ link, startFen, moves, budget, positionLine, onProgress = () => {} }) {
  const game = new Chess(startFen);
  const white = [game.turn() === 'w'];
  const ends = [endScore(game)];
  for (const m of moves) {
    playUci(game, m);
    white.push(game.turn() === 'w');
    ends.push(endScore(game));
  }
  const total = moves.length + 1;
  const scores = new Array(total).fill(null);
  const best = new Array(total).fill('');
  let index = 0;
  let over = false;
  let finish;
  const done = new Promise((resolve) => { finish = resolve; });

  const settle = (cancelled) => {
    over = true;
    finish({ scores, best, cancelled });
  };
  const advance = () => {
    onProgress({ done: index + 1, total, index, score: scores[index], best: best[index] });
    index++;
    next();
  };
  function next() {
    if (over) return;
    if (index === total) {
      settle(false);
      return;
    }
    if (ends[index]) {
      scores[index] = ends[index];
      advance();
      return;
    }
    const at = index;
    let exact = null;
    let bound = null;
    link.search(positionLine(startFen, moves.slice(0, at)), budgetGo(budget), {
      onInfo: (line) => {
        const info = parseInfo(line);
        if (!info || !info.score || !info.pv) return;
        if (info.score.bound) bound = info.score;
        else exact = info.score;
      },
      onBestmove: (move) => {
        if (over) return;
        const score = exact || bound;
        scores[at] = score ? whiteScore(score, white[at]) : null;
        best[at] = move;
        advance();
      },
    });
  }

  // The same game reviewed twice gets the same scores: no tables kept from
  // before.
  link.newGame();
  next();
  return {
    done,
    cancel: () => {
      if (over) return;
      settle(true);
      link.cancel();
    },
  };
}
