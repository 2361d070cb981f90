// The review of the analysis line: every position searched with the budget
// chosen, the scores and the engine's choices kept with the moves
// (line.extra: eval, the score after the move; best, the engine's move
// before it; startEval on the first move, the start's score), marks on the
// moves that lose winning chances, the engine's better move as an arrow,
// the graph under the board.
import { Chess } from './vendor/chess.js/chess.js';
import { state, changed } from './state.js';
import * as engine from './engine.js';
import { gameAt } from './line.js';
import { playUci } from './uci-text.js';
import { runReview, endScore } from './review-run.js';
import { gameClasses, MOVE_CLASSES } from './review-math.js';
import { setShapes, arrow } from './board-view.js';
import { addMoveMark, showPly } from './move-list.js';
import { createEvalGraph } from './eval-graph.js';
import { stopAnalysis } from './analysis.js';

const $ = (id) => document.getElementById(id);
const rv = state.review;
let run = null;        // the runner while a review goes on
let reviewed = null;   // its line and the moves it was started on

// The menu's value ("depth 12", "movetime 1000") as the runner's budget.
function budgetOf(value) {
  const [kind, n] = value.split(' ');
  return kind === 'depth' ? { kind, depth: Number(n) } : { kind: 'movetime', ms: Number(n) };
}

// The review of LINE as its moves' data has it: scores per position (the
// ones where the game is over by the rules scored by the result), best
// moves per position, the class of each move.
let memo = { key: '', value: null };
export function lineReview(line) {
  const key = line.startFen + '|' + line.moves.join() + '|' + JSON.stringify(line.extra);
  if (memo.key === key) return memo.value;
  const n = line.moves.length;
  const game = new Chess(line.startFen);
  const whiteFirst = game.turn() === 'w';
  const scores = [endScore(game) || (n && line.extra[0].startEval) || null];
  const best = [];
  line.moves.forEach((m, i) => {
    playUci(game, m);
    scores.push(endScore(game) || line.extra[i].eval || null);
    best.push(line.extra[i].best || '');
  });
  const value = { scores, best, classes: gameClasses(scores, best, line.moves, whiteFirst) };
  memo = { key, value };
  return value;
}

// Position INDEX's SCORE and BEST into LINE's moves' data (a game over by the
// rules needs no score kept).
export function keepResult(line, index, score, best) {
  if (index > line.moves.length) return;
  const kept = score && score.kind !== 'end' ? score : null;
  const put = (data, field, value) => {
    if (value) data[field] = value;
    else delete data[field];
  };
  if (index === 0 && line.moves.length) put(line.extra[0], 'startEval', kept);
  if (index > 0) put(line.extra[index - 1], 'eval', kept);
  if (index < line.moves.length) put(line.extra[index], 'best', best);
}

function finished(note) {
  run = null;
  reviewed = null;
  rv.running = false;
  rv.note = note;
  changed();
}

export function startReview() {
  const line = state.an.line;
  if (rv.running || !line.moves.length || state.mode !== 'analyse') return;
  stopAnalysis();
  for (let i = 0; i <= line.moves.length; i++) keepResult(line, i, null, '');
  reviewed = { line, moves: [...line.moves] };
  Object.assign(rv, { running: true, done: 0, total: line.moves.length + 1, note: '' });
  const started = performance.now();
  const option = $('review-budget').selectedOptions[0];
  const budget = option ? option.textContent : rv.budget;
  run = runReview({
    engine,
    line: { startFen: line.startFen, moves: reviewed.moves },
    budget: budgetOf(rv.budget),
    onProgress: ({ done, index, score, best }) => {
      keepResult(line, index, score, best);
      rv.done = done;
      changed();
    },
  });
  run.done.then(({ cancelled }) => {
    const s = ((performance.now() - started) / 1000).toFixed(1);
    finished(cancelled ? `Review stopped after ${rv.done} of ${rv.total} positions.`
      : `Reviewed: ${rv.total} positions, ${budget} each, in ${s} s.`);
  });
  changed();
}

export function cancelReview() {
  if (run) run.cancel();
}

// A review goes on only while its line is in Analyse with its moves.
function watch() {
  if (!run) return;
  const line = state.an.line;
  const same = state.mode === 'analyse' && line === reviewed.line &&
    reviewed.moves.every((m, i) => line.moves[i] === m);
  if (!same) cancelReview();
}

const graph = createEvalGraph($('eval-graph'), (index) => showPly(index));

addMoveMark((line, i) => {
  const c = lineReview(line).classes[i];
  return c ? { text: c.mark, className: c.name, title: c.name } : null;
});

function moveName(game, move) {
  return game.moveNumber() + (game.turn() === 'w' ? '. ' : '... ') + move;
}

// The move shown, judged: its class and the engine's better move there.
function drawMoveNote(line, review) {
  const note = $('review-move');
  const ply = state.an.ply;
  const c = ply > 0 ? review.classes[ply - 1] : null;
  const best = c ? review.best[ply - 1] : '';
  if (!c || state.mode !== 'analyse') {
    note.textContent = '';
    delete note.dataset.best;
    note.className = '';
    setShapes('review', []);
    return;
  }
  const before = gameAt(line, ply - 1);
  const played = moveName(before, line.sans[ply - 1] + c.mark);
  const better = best ? playUci(new Chess(before.fen()), best) : null;
  note.textContent = `${played} is ${c.name === 'inaccuracy' ? 'an' : 'a'} ${c.name}.` +
    (better ? ` Better was ${moveName(before, better.san)}.` : '');
  note.className = c.name;
  if (better) note.dataset.best = best;
  else delete note.dataset.best;
  setShapes('review', better && !state.an.analysing ? arrow(best, 'blue') : []);
}

function drawSummary(line, review) {
  const game = new Chess(line.startFen);
  const count = { w: {}, b: {} };
  let side = game.turn();
  for (const c of review.classes) {
    if (c) count[side][c.name] = (count[side][c.name] || 0) + 1;
    side = side === 'w' ? 'b' : 'w';
  }
  const text = (s) => [...MOVE_CLASSES].reverse().map((c) => {
    const n = count[s][c.name] || 0;
    return n + ' ' + (n === 1 ? c.name : c.plural);
  }).join(', ');
  const any = review.scores.some((s, i) => s && i < line.moves.length && line.extra[i].best);
  $('review-summary').textContent = any ? `White: ${text('w')}. Black: ${text('b')}.` : '';
}

let drawnGraph = '';
export function drawReview() {
  const analyse = state.mode === 'analyse';
  const line = state.an.line;
  const review = lineReview(line);
  const p = state.play;
  $('review-game').hidden = !(p.over && p.line.moves.length > p.from);
  $('review').disabled = rv.running || !line.moves.length;
  $('review-budget').disabled = rv.running;
  $('review-budget').value = rv.budget;
  $('review-cancel').hidden = !rv.running;
  $('review-progress').hidden = !rv.running;
  $('review-progress').max = rv.total || 1;
  $('review-progress').value = rv.done;
  $('review-status').textContent = rv.running ? `Reviewing: ${rv.done} of ${rv.total} positions.` : rv.note;
  drawSummary(line, review);
  drawMoveNote(line, review);

  // An <svg> has no hidden property, only the attribute.
  const svg = $('eval-graph');
  const hidden = !analyse || !review.scores.some(Boolean);
  svg.toggleAttribute('hidden', hidden);
  const key = [hidden, state.an.ply, JSON.stringify(review.scores), review.classes.map((c) => c && c.name).join()].join('|');
  if (!hidden && key !== drawnGraph) graph.draw({ scores: review.scores, classes: review.classes, current: state.an.ply });
  drawnGraph = key;
  watch();
}

$('review').addEventListener('click', startReview);
$('review-cancel').addEventListener('click', cancelReview);
$('review-budget').addEventListener('change', () => {
  rv.budget = $('review-budget').value;
  changed();
});
