// A game's review: every position searched in turn with one budget, the
// start first. Results per position: the score from White's side (see
// review-math.js) and the engine's best move there.
import { Chess } from './vendor/chess.js/chess.js';
import { parseInfo, playUci } from './uci-text.js';
import { whiteView } from './score.js';
import { positionLine } from './line.js';
import { gameEnd } from './rules.js';

export function budgetGo(budget) {
  return budget.kind === 'depth' ? 'go depth ' + budget.depth : 'go movetime ' + budget.ms;
}

const RESULT_VALUE = { '1-0': 1, '0-1': 0, '1/2-1/2': 0.5 };

// The score of a position where the game is over by the rules, or null.
export function endScore(game) {
  const end = gameEnd(game);
  return end ? { kind: 'end', value: RESULT_VALUE[end.result] } : null;
}

// Reviews the moves of LINE ({ startFen, moves }, UCI) on ENGINE (search,
// cancel, newGame as engine.js has them). ON_PROGRESS({ done, total, index,
// score, best }) after each position. Returns { done: a promise of
// { scores, best, cancelled }, cancel() }. Another search on the engine
// ends the review as cancelled.
export function runReview({ engine, line, budget, onProgress = () => {} }) {
  const game = new Chess(line.startFen);
  const white = [game.turn() === 'w'];
  const ends = [endScore(game)];
  for (const m of line.moves) {
    playUci(game, m);
    white.push(game.turn() === 'w');
    ends.push(endScore(game));
  }
  const total = line.moves.length + 1;
  const scores = new Array(total).fill(null);
  const best = new Array(total).fill('');
  let index = 0;
  let over = false;
  let finish;
  const done = new Promise((resolve) => { finish = resolve; });

  const settle = (cancelled) => {
    if (over) return;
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
    engine.search(positionLine(line, at), budgetGo(budget), {
      onInfo: (text) => {
        const info = parseInfo(text);
        if (!info || !info.score || !info.pv) return;
        if (info.score.bound) bound = info.score;
        else exact = info.score;
      },
      onBestmove: (move) => {
        if (over) return;
        const score = exact || bound;
        scores[at] = score ? whiteView(score, white[at]) : null;
        best[at] = move;
        advance();
      },
      onDropped: () => settle(true),
    });
  }

  // The same game reviewed twice gets the same scores: no tables kept from
  // before.
  engine.newGame();
  next();
  return {
    done,
    cancel: () => {
      if (over) return;
      settle(true);
      engine.cancel();
    },
  };
}
