// A game against the engine: the user's moves, the engine's answers, the
// clocks, the end of the game.
import { state, changed } from './state.js';
import { START_FEN, newLine, gameAt, playAt, truncate, positionLine } from './line.js';
import * as engine from './engine.js';
import { gameEnd, flagResult } from './rules.js';
import { clockValue, startClock, stopClock, resetClocks, drawClocks, tickClocks } from './clock.js';
import { orientation, drawBoard } from './board-view.js';
import { notice } from './notice.js';
import { moveSound, playSound } from './sounds.js';
import { playUci } from './uci-text.js';

const p = state.play;
const $ = (id) => document.getElementById(id);
const NAME = { w: 'White', b: 'Black' };

export function readTimeControl() {
  const kind = $('tc-kind').value;
  const num = (id, fallback) => {
    const v = Number($(id).value);
    return Number.isFinite(v) && v > 0 ? v : fallback;
  };
  if (kind === 'movetime') return { kind, ms: Math.round(num('tc-seconds', 2) * 1000) };
  if (kind === 'depth') return { kind, depth: Math.min(30, Math.round(num('tc-plies', 6))) };
  const inc = Number($('tc-inc').value);
  return {
    kind,
    base: Math.round(num('tc-minutes', 5) * 60000),
    inc: Number.isFinite(inc) && inc > 0 ? Math.round(inc * 1000) : 0,
  };
}

// The form shows the game's time control and side (after a reload).
export function writeTimeControl() {
  const tc = p.tc;
  $('tc-kind').value = tc.kind;
  if (tc.kind === 'clock') {
    $('tc-minutes').value = String(tc.base / 60000);
    $('tc-inc').value = String(tc.inc / 1000);
  } else if (tc.kind === 'movetime') $('tc-seconds').value = String(tc.ms / 1000);
  else $('tc-plies').value = String(tc.depth);
  $('side').value = p.user;
  showTimeFields();
}

export function showTimeFields() {
  const kind = $('tc-kind').value;
  $('tc-clock').hidden = kind !== 'clock';
  $('tc-movetime').hidden = kind !== 'movetime';
  $('tc-depth').hidden = kind !== 'depth';
}

function goLine() {
  const tc = p.tc;
  if (tc.kind === 'movetime') return 'go movetime ' + tc.ms;
  if (tc.kind === 'depth') return 'go depth ' + tc.depth;
  const ms = (side) => Math.max(1, Math.floor(clockValue(side)));
  return `go wtime ${ms('w')} btime ${ms('b')} winc ${tc.inc} binc ${tc.inc}`;
}

// The engine's turn: its clock starts (its first move starts the game's).
export function askEngine() {
  if (p.over || state.mode !== 'play') return;
  const turn = gameAt(p.line).turn();
  if (turn === p.user) return;
  if (p.running !== turn) startClock(turn);
  engine.search(positionLine(p.line), goLine(), { onBestmove: engineMove });
}

// END: { text, result } (see rules.js); '*' when the game just stopped.
function endGame(end) {
  p.over = end.text;
  p.result = end.result;
  stopClock();
  engine.cancel();
  changed();
}

function afterMove(side, move) {
  stopClock();
  if (p.tc.kind === 'clock') p.left[side] += p.tc.inc;
  p.ply = p.line.moves.length;
  const end = gameEnd(gameAt(p.line));
  moveSound(move, !!end);
  if (end) {
    endGame(end);
    return;
  }
  startClock(side === 'w' ? 'b' : 'w');
  changed();
  askEngine();
}

function engineMove(best) {
  const game = gameAt(p.line);
  const side = game.turn();
  if (p.over || side === p.user) return;
  if (!playUci(game, best)) {
    notice('The engine answered "bestmove ' + best + '", not a legal move here; the game is stopped.');
    endGame({ text: 'Stopped: the engine gave an illegal move.', result: '*' });
    return;
  }
  afterMove(side, playAt(p.line, p.line.moves.length, best));
}

export function playUserMove(uci) {
  const atEnd = p.ply === p.line.moves.length;
  const side = gameAt(p.line).turn();
  const move = !p.over && atEnd && side === p.user ? playAt(p.line, p.ply, uci) : null;
  if (!move) {
    drawBoard(true);
    return;
  }
  afterMove(side, move);
}

// A game from LINE (the start position by default), the user playing the
// side chosen, or the side to move when given.
export function newGame(line = newLine(START_FEN), user = $('side').value) {
  engine.cancel();
  engine.newGame();
  p.line = line;
  p.ply = line.moves.length;
  p.from = line.moves.length;
  p.user = user;
  $('side').value = user;
  p.sideNote = '';
  p.tc = readTimeControl();
  resetClocks();
  p.over = '';
  p.result = '';
  changed();
  askEngine();
}

// "You play": taken at once before the first move, else from the next game.
export function sideChosen() {
  const side = $('side').value;
  if (p.line.moves.length === p.from && !p.over) {
    engine.cancel();
    p.user = side;
    p.sideNote = '';
    if (p.running && p.running === side) stopClock();
    changed();
    askEngine();
  } else {
    p.sideNote = side === p.user ? '' : 'You play ' + NAME[side] + ' from the next New game.';
    changed();
  }
}

// Only the user's moves are taken back, with the engine's answers.
export function takeback() {
  const userMoved = p.line.moves.length > p.from + (gameAt(p.line, p.from).turn() === p.user ? 0 : 1);
  if (state.mode !== 'play' || !userMoved) return;
  engine.cancel();
  let n = p.line.moves.length;
  if (gameAt(p.line, n).turn() === p.user) n--;
  if (gameAt(p.line, n).turn() !== p.user && n > p.from) n--;
  truncate(p.line, n);
  p.ply = n;
  p.over = '';
  p.result = '';
  p.flagged = '';
  if (n > p.from) startClock(gameAt(p.line).turn());
  else stopClock();
  changed();
  askEngine();
}

// Leaving the game for the analysis board stops its clocks; coming back
// goes on where it was.
export function pauseGame() {
  stopClock();
}

export function resumeGame() {
  if (!p.over && p.line.moves.length > p.from) startClock(gameAt(p.line).turn());
  changed();
  askEngine();
}

tickClocks((side) => {
  endGame(flagResult(gameAt(p.line), side));
  playSound('end');
}, () => { if (state.mode === 'play') drawClocks(orientation()[0]); });

export function drawPlay() {
  const inPlay = state.mode === 'play';
  for (const id of ['clock-top', 'clock-bottom']) $(id).hidden = !inPlay;
  if (!inPlay) return;
  drawClocks(orientation()[0]);
  const st = $('status');
  st.classList.toggle('over', !!p.over);
  st.dataset.over = p.over ? '1' : '';
  if (p.over) st.textContent = p.over;
  else if (p.ply !== p.line.moves.length) st.textContent = 'An earlier position of the game is shown.';
  else if (gameAt(p.line).turn() === p.user) st.textContent = 'Your move.';
  else st.textContent = 'The engine is thinking.';
  $('side-note').textContent = p.sideNote;
}
