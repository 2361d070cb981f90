// The page: wires the modules to the controls and starts it. Each module
// has one job; all of the state is in state.js.

// The engine first: its worker starts loading while the rest is set up.
import * as engine from './engine.js';
import { state, changed, onChange, current } from './state.js';
import { START_FEN, newLine, gameAt } from './line.js';
import { transcript } from './log.js';
import { board, drawBoard, setMoveHandler } from './board-view.js';
import { openPromotion, setPromotionHandler, drawPromotion } from './promotion.js';
import * as play from './play.js';
import { analyse, stop, stopAnalysis, drawAnalysis, setAnalysisLine, analysisMove } from './analysis.js';
import { drawMoves, navigationKey } from './move-list.js';
import { drawEvalBar } from './eval-bar.js';
import { played } from './sounds.js';
import { startClock } from './clock.js';
import { checkFen } from './uci-text.js';
import * as storage from './storage.js';
import { drawReview, startReview } from './review.js';
import { drawPgn, setImportHandler, playTags } from './pgn-panel.js';
import { drawEngineStatus } from './engine-status.js';

const $ = (id) => document.getElementById(id);

// ---------------------------------------------------------------- moves on the board
function userMove(uci) {
  if (state.mode === 'play') play.playUserMove(uci);
  else analysisMove(uci);
}

setMoveHandler((orig, dest) => {
  const tab = current();
  const game = gameAt(tab.line, tab.ply);
  const piece = game.get(orig);
  if (piece && piece.type === 'p' && (dest[1] === '8' || dest[1] === '1')) openPromotion(orig, dest, piece.color, game.fen());
  else userMove(orig + dest);
});
setPromotionHandler(userMove);

// ---------------------------------------------------------------- tabs
function setMode(next) {
  if (next === state.mode) return;
  engine.cancel();
  if (state.mode === 'analyse') stopAnalysis();
  state.mode = next;
  if (next === 'play') play.resumeGame();
  else play.pauseGame();
  changed();
}
$('mode-play').addEventListener('click', () => setMode('play'));
$('mode-analyse').addEventListener('click', () => setMode('analyse'));

function drawTabs() {
  $('mode-play').classList.toggle('selected', state.mode === 'play');
  $('mode-analyse').classList.toggle('selected', state.mode === 'analyse');
  $('play-panel').hidden = state.mode !== 'play';
  $('analyse-panel').hidden = state.mode !== 'analyse';
  $('reports-box').hidden = state.mode !== 'analyse';
  $('sound').checked = state.sound;
}

// ---------------------------------------------------------------- play
$('tc-kind').addEventListener('change', play.showTimeFields);
$('new-game').addEventListener('click', () => play.newGame());
$('takeback').addEventListener('click', play.takeback);
$('side').addEventListener('change', play.sideChosen);

// ---------------------------------------------------------------- analyse
function fromGame() {
  const p = state.play;
  setAnalysisLine(newLine(p.line.startFen, p.line.moves), p.ply);
  state.an.line.extra = p.line.extra.map((x) => ({ ...x }));
  state.an.line.tags = playTags();
}
$('from-game').addEventListener('click', fromGame);
$('review-game').addEventListener('click', () => {
  setMode('analyse');
  fromGame();
  startReview();
});
setImportHandler((line) => {
  setMode('analyse');
  setAnalysisLine(line, 0);
});
$('start-position').addEventListener('click', () => setAnalysisLine(newLine(START_FEN)));
$('play-from-here').addEventListener('click', () => {
  const an = state.an;
  const line = newLine(an.line.startFen, an.line.moves.slice(0, an.ply));
  if (gameAt(line).isGameOver()) return;
  stopAnalysis();
  state.mode = 'play';
  play.newGame(line, gameAt(line).turn());
});

function setFen() {
  const checked = checkFen($('fen').value);
  if (checked.error) {
    state.an.fenMessage = { text: 'Not a valid position: ' + checked.error + '. Nothing was changed.', error: true };
    changed();
    return;
  }
  setAnalysisLine(newLine(checked.fen));
  state.an.fenMessage = { text: checked.note || '', error: false };
}
$('set-fen').addEventListener('click', setFen);
$('fen').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') setFen();
});
$('fen').addEventListener('input', () => {
  state.fenText = $('fen').value;
  changed();
});
$('analyse').addEventListener('click', analyse);
$('stop').addEventListener('click', stop);

// The FEN box follows the position shown, unless the user is typing in it.
let fenShown = '';
function drawFenBox() {
  const tab = state.an;
  const fen = gameAt(tab.line, tab.ply).fen();
  if (state.mode === 'analyse' && fen !== fenShown) {
    fenShown = fen;
    if (document.activeElement !== $('fen')) {
      $('fen').value = fen;
      state.fenText = '';
    }
  }
}

// ---------------------------------------------------------------- engine
$('hash').addEventListener('change', () => {
  engine.setHash(Number($('hash').value));
  if (state.an.analysing) analyse();   // stopped and started again with the new size
});
$('restart').addEventListener('click', () => {
  engine.restart();
  if (state.mode === 'analyse' && state.an.analysing) analyse();
});

// ---------------------------------------------------------------- board tools
function flip() {
  state.flipped = !state.flipped;
  changed();
}
$('flip').addEventListener('click', flip);
$('sound').addEventListener('change', () => {
  state.sound = $('sound').checked;
  changed();
});
$('copy-fen').addEventListener('click', async () => {
  const tab = current();
  const fen = gameAt(tab.line, tab.ply).fen();
  let text = 'FEN copied.';
  try {
    await navigator.clipboard.writeText(fen);
  } catch {
    text = 'The browser refused the clipboard; the FEN: ' + fen;
  }
  $('copy-note').textContent = text;
  $('copy-note').dataset.fen = fen;
});

document.addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.metaKey || e.altKey || e.target.closest('input, select, textarea')) return;
  if (e.key === 'f') flip();
  else if (!navigationKey(e)) return;
  e.preventDefault();
});

// ---------------------------------------------------------------- start
onChange(engine.drawEngine);
onChange(drawEngineStatus);
onChange(drawBoard);
onChange(drawPromotion);
onChange(play.drawPlay);
onChange(drawAnalysis);
onChange(drawFenBox);
onChange(drawMoves);
onChange(drawEvalBar);
onChange(drawTabs);
onChange(drawReview);
onChange(drawPgn);
onChange(storage.save);

const running = storage.load();
play.writeTimeControl();
if (state.fenText) {
  $('fen').value = state.fenText;
  fenShown = gameAt(state.an.line, state.an.ply).fen();
}
if (running) startClock(gameAt(state.play.line).turn());
changed();
if (state.mode === 'play') play.askEngine();

// A link pasted into the address bar of the open page.
window.addEventListener('hashchange', () => {
  if (location.hash === '#' + storage.urlOf(state)) return;
  engine.cancel();
  if (state.mode === 'analyse') stopAnalysis();
  play.pauseGame();
  if (storage.applyUrl(state, location.hash) && state.mode === 'play') play.resumeGame();
  changed();
});

// For tests and anyone debugging in the console.
window.zorvaPage = {
  state, transcript, board, sounds: played,
  get link() { return engine.link; },
  play: {
    get game() { return gameAt(state.play.line); },
    get over() { return state.play.over; },
    get user() { return state.play.user; },
  },
  an: { get game() { return gameAt(state.an.line, state.an.ply); } },
};
