// The bar beside the board: White's share from the score of the position
// shown (the running analysis, else what a move's data carries), mate shown
// as such. Hidden in a game against the engine.
import { state, current } from './state.js';
import { expectedScore } from './score.js';
import { scoreText } from './uci-text.js';
import { orientation } from './board-view.js';

const el = document.getElementById('eval-bar');

function shownEval() {
  const tab = current();
  if (state.mode === 'analyse' && state.an.searchFen && state.an.eval) return state.an.eval;
  const data = tab.ply ? tab.line.extra[tab.ply - 1] : null;
  return data && data.eval ? data.eval : null;
}

export function drawEvalBar() {
  const score = shownEval();
  el.hidden = state.mode === 'play' && !score;
  const white = expectedScore(score);
  el.querySelector('.white').style.height = (white * 100).toFixed(1) + '%';
  el.classList.toggle('black-bottom', orientation() === 'black');
  const text = el.querySelector('.text');
  text.textContent = score ? scoreText(score, true) : '';
  el.dataset.score = score ? score.kind + ' ' + score.value : '';
  el.title = score ? 'White ' + text.textContent : 'no evaluation yet';
}
