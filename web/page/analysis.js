// The analysis of the position shown in Analyse: an infinite search, one row
// per finished depth with the total nodes and speed so far, the line's first
// move as an arrow, the best move when stopped. A search always belongs to
// the position shown: another one shown starts a new search, a finished game
// ends it.
import { state, changed } from './state.js';
import { gameAt, playAt, positionLine } from './line.js';
import * as engine from './engine.js';
import { setShapes, arrow, drawBoard } from './board-view.js';
import { moveSound } from './sounds.js';
import { parseInfo, scoreText, countText, pvText, playUci } from './uci-text.js';
import { whiteView } from './score.js';
import { Chess } from './vendor/chess.js/chess.js';

const an = state.an;
const $ = (id) => document.getElementById(id);
const ROWS = 30;

function clear() {
  an.rows = [];
  an.totalNodes = 0;
  an.best = '';
  an.eval = null;
  setShapes('analysis', []);
}

// LINE on the analysis board at PLY (a search of another position ends).
export function setAnalysisLine(line, ply = line.moves.length) {
  an.line = line;
  an.ply = ply;
  an.fenMessage = { text: '', error: false };
  changed();
}

// A move on the analysis board, at the ply shown.
export function analysisMove(uci) {
  const move = playAt(an.line, an.ply, uci);
  if (!move) {
    drawBoard(true);
    return;
  }
  an.ply++;
  moveSound(move, gameAt(an.line, an.ply).isGameOver());
  changed();
}

export function analyse() {
  const game = gameAt(an.line, an.ply);
  if (game.isGameOver()) {
    stopAnalysis();
    return;
  }
  clear();
  an.analysing = true;
  const fen = an.searchFen = game.fen();
  const white = game.turn() === 'w';
  let started = 0;
  engine.search(positionLine(an.line, an.ply), 'go infinite', {
    onInfo: (text) => {
      started = started || performance.now();
      report(fen, white, text, started);
    },
    onBestmove: (best) => {
      an.analysing = false;
      an.best = best;
      setShapes('analysis', arrow(best));
      changed();
    },
  });
  changed();
}

// Only a depth's last line carries nps: the lines before it open the depth
// or change its move, with the nodes of that depth so far.
function report(fen, white, text, started) {
  const info = parseInfo(text);
  if (!info || !info.pv || !info.score || info.nps === undefined) return;
  an.totalNodes += info.nodes || 0;
  const ms = performance.now() - started;
  const pv = pvText(fen, info.pv);
  an.rows.push({
    depth: info.depth, seldepth: info.seldepth, score: whiteView(info.score, white), bound: info.score.bound || '',
    nodes: an.totalNodes, nps: ms > 0 ? Math.round(an.totalNodes * 1000 / ms) : info.nps,
    pv: info.pv, text: pv.text, legal: pv.legal,
  });
  if (an.rows.length > ROWS) an.rows.shift();
  if (!info.score.bound) an.eval = whiteView(info.score, white);
  setShapes('analysis', arrow(info.pv[0]));
  changed();
}

// Ends the search and forgets it.
export function stopAnalysis() {
  engine.cancel();
  an.analysing = false;
  an.searchFen = '';
  clear();
  changed();
}

export const stop = () => engine.stop();

export function drawAnalysis() {
  if (state.mode !== 'analyse') return;
  const game = gameAt(an.line, an.ply);
  const fen = game.fen();
  if (an.searchFen && fen !== an.searchFen) {
    if (an.analysing && !game.isGameOver()) analyse();
    else stopAnalysis();
    return;
  }
  $('to-move').textContent = (game.turn() === 'w' ? 'White' : 'Black') + ' to move' +
    (game.isGameOver() ? ' (the game is over here)' : '');
  $('analyse').disabled = an.analysing || game.isGameOver() || state.review.running;
  $('stop').disabled = !an.analysing;
  const bm = $('bestmove');
  if (an.best) {
    const move = playUci(new Chess(an.searchFen), an.best);
    bm.textContent = 'Best move: ' + (move ? move.san : an.best);
    bm.dataset.uci = an.best;
  } else {
    bm.textContent = '';
    delete bm.dataset.uci;
  }
  drawRows();
  const msg = $('fen-message');
  msg.textContent = an.fenMessage.text;
  msg.className = an.fenMessage.error ? 'error' : '';
}

let drawnRows = null;
let drawnFirst = null;
function drawRows() {
  const body = $('reports').tBodies[0];
  if (drawnRows === an.rows && drawnFirst === an.rows[0] && body.rows.length === an.rows.length) return;
  drawnRows = an.rows;
  drawnFirst = an.rows[0];
  body.textContent = '';
  for (let i = an.rows.length - 1; i >= 0; i--) {
    const r = an.rows[i];
    const row = body.insertRow();
    const cells = [r.depth + (r.seldepth ? '/' + r.seldepth : ''), scoreText(r.score, true) + (r.bound ? ' ' + r.bound : ''),
      countText(r.nodes), countText(r.nps) + '/s', r.text];
    for (const c of cells) row.insertCell().textContent = c;
    row.cells[4].className = 'line';
    row.dataset.depth = String(r.depth);
    row.dataset.nodes = String(r.nodes);
    row.dataset.legal = r.legal ? '1' : '0';
    row.dataset.pv = r.pv.join(' ');
  }
}
