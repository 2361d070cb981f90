import { Chessground } from './vendor/chessground/chessground.min.js';
import { Chess, SQUARES } from './vendor/chess.js/chess.js';
import { createLink } from './engine-link.js';
import { createEngineStatus } from './engine-status.js';
import { parseInfo, scoreText, countText, moveToUci, playUci, pvText, checkFen } from './uci-text.js';

const $ = (id) => document.getElementById(id);
const START_FEN = new Chess().fen();
const COLOR = { w: 'white', b: 'black' };

// ---------------------------------------------------------------- engine log
// Everything written and read, for the log box and for anyone debugging in
// the console (window.zorvaPage.transcript).
const LOG_LINES = 2000;
const logLines = [];
const transcript = [];
let logDirty = false;

function logLine(text) {
  logLines.push(text);
  if (logLines.length > LOG_LINES) logLines.splice(0, logLines.length - LOG_LINES);
  if (transcript.length > 200000) transcript.splice(0, 100000);
  if (!logDirty) {
    logDirty = true;
    requestAnimationFrame(flushLog);
  }
}

function flushLog() {
  logDirty = false;
  if (!$('log-box').open) return;
  const pre = $('log');
  const atEnd = pre.scrollTop + pre.clientHeight >= pre.scrollHeight - 4;
  pre.textContent = logLines.join('\n');
  if (atEnd) pre.scrollTop = pre.scrollHeight;
}
$('log-box').addEventListener('toggle', flushLog);

// ---------------------------------------------------------------- engine
const engineStatus = createEngineStatus({ retry: () => link.retry() });
const link = createLink({
  onFailed: engineStatus.failed,
  onHashLowered: engineStatus.hashLowered,
  onLine: (text) => {
    transcript.push({ dir: 'in', text, t: performance.now() });
    logLine(text);
    if (text.startsWith('id name ')) $('engine-name').textContent = text.slice(8);
  },
  onSent: (text) => {
    transcript.push({ dir: 'out', text, t: performance.now() });
    logLine('> ' + text);
  },
  onState: (l) => {
    $('engine-mode').textContent = l.mode ? l.mode + ' build' : '';
    $('engine-mode').dataset.mode = l.mode;
    $('engine-state').textContent =
      { off: 'ended', starting: 'starting', idle: 'ready', searching: 'thinking', failed: 'failed' }[l.state];
    engineStatus.state(l);
  },
  onExit: (reason) => {
    transcript.push({ dir: 'exit', text: reason, t: performance.now() });
    logLine('(engine ended: ' + reason + ')');
    notice('The engine ended (' + reason + '); the board is kept.');
  },
});
link.setHash(Number($('hash').value));

function notice(text) {
  const p = $('notice');
  p.textContent = text;
  p.hidden = false;
  $('notice').dataset.count = String(Number(p.dataset.count || 0) + 1);
}

$('hash').addEventListener('change', () => link.setHash(Number($('hash').value)));
$('restart').addEventListener('click', () => {
  link.restart();
  notice('The engine was started again; the board is kept.');
  if (mode === 'analyse' && analysing) analyse();
});

// ---------------------------------------------------------------- board
const board = Chessground($('board'), {
  fen: START_FEN,
  movable: { free: false, showDests: true, events: { after: boardMove } },
  premovable: { enabled: false },
  drawable: { enabled: true },
  animation: { enabled: true, duration: 120 },
});

function dests(game) {
  const map = new Map();
  for (const s of SQUARES) {
    const moves = game.moves({ square: s, verbose: true });
    if (moves.length) map.set(s, moves.map((m) => m.to));
  }
  return map;
}

function showGame(game, movableColor, shapes = []) {
  const last = game.history({ verbose: true }).at(-1);
  board.set({
    fen: game.fen(),
    turnColor: COLOR[game.turn()],
    check: game.inCheck(),
    lastMove: last ? [last.from, last.to] : undefined,
    movable: { color: movableColor, dests: movableColor ? dests(game) : new Map() },
  });
  board.setAutoShapes(shapes);
}

// A pawn reaching the last rank waits here for the user's choice.
let promotionPending = null;

function boardMove(orig, dest) {
  const game = mode === 'play' ? play.game : an.game;
  const piece = game.get(orig);
  if (piece && piece.type === 'p' && (dest[1] === '8' || dest[1] === '1')) {
    promotionPending = { orig, dest };
    $('promotion').hidden = false;
    return;
  }
  userMove(orig + dest);
}

$('promotion').addEventListener('click', (e) => {
  const piece = e.target.dataset.piece;
  if (!piece || !promotionPending) return;
  const { orig, dest } = promotionPending;
  promotionPending = null;
  $('promotion').hidden = true;
  userMove(orig + dest + piece);
});

function userMove(uci) {
  if (mode === 'play') playUserMove(uci);
  else analyseUserMove(uci);
}

// ---------------------------------------------------------------- modes
let mode = 'play';

function setMode(next) {
  if (next === mode) return;
  mode = next;
  $('mode-play').classList.toggle('selected', mode === 'play');
  $('mode-analyse').classList.toggle('selected', mode === 'analyse');
  $('play-panel').hidden = mode !== 'play';
  $('analyse-panel').hidden = mode !== 'analyse';
  for (const id of ['clock-top', 'clock-bottom']) $(id).hidden = mode !== 'play';
  promotionPending = null;
  $('promotion').hidden = true;
  link.cancel();
  if (mode === 'play') {
    analysing = false;
    resumeGame();
  } else {
    pauseGame();
    showAnalysis();
  }
}
$('mode-play').addEventListener('click', () => setMode('play'));
$('mode-analyse').addEventListener('click', () => setMode('analyse'));

// ---------------------------------------------------------------- play
const play = {
  game: new Chess(),
  user: 'w',
  tc: { kind: 'clock', base: 300000, inc: 2000 },
  left: { w: 0, b: 0 },   // clock time control: time left
  used: { w: 0, b: 0 },   // the others: time used
  running: null,          // the side whose clock runs
  since: 0,
  over: '',
};

function readTimeControl() {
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

$('tc-kind').addEventListener('change', () => {
  const kind = $('tc-kind').value;
  $('tc-clock').hidden = kind !== 'clock';
  $('tc-movetime').hidden = kind !== 'movetime';
  $('tc-depth').hidden = kind !== 'depth';
});

function elapsed(side) {
  return play.running === side ? performance.now() - play.since : 0;
}

function clockValue(side) {
  return play.tc.kind === 'clock' ? play.left[side] - elapsed(side) : play.used[side] + elapsed(side);
}

function stopClock() {
  const side = play.running;
  if (!side) return;
  const spent = elapsed(side);
  play.used[side] += spent;
  if (play.tc.kind === 'clock') play.left[side] -= spent;
  play.running = null;
}

function startClock(side) {
  stopClock();
  play.running = side;
  play.since = performance.now();
}

function clockText(ms) {
  if (ms <= 0) return '0:00.0';
  const s = ms / 1000;
  const m = Math.floor(s / 60);
  if (m === 0 && s < 20) return '0:' + s.toFixed(1).padStart(4, '0');
  const sec = String(Math.floor(s % 60)).padStart(2, '0');
  return m >= 60 ? Math.floor(m / 60) + ':' + String(m % 60).padStart(2, '0') + ':' + sec : m + ':' + sec;
}

function drawClocks() {
  const top = play.user === 'w' ? 'b' : 'w';
  for (const [id, side] of [['clock-top', top], ['clock-bottom', play.user]]) {
    const el = $(id);
    el.querySelector('.who').textContent =
      (side === 'w' ? 'White' : 'Black') + (side === play.user ? ' (you)' : ' (engine)');
    el.querySelector('.time').textContent = clockText(clockValue(side));
    el.dataset.ms = String(Math.round(clockValue(side)));
    el.classList.toggle('running', play.running === side);
  }
}

// The flag: a clock that reaches zero ends the game.
setInterval(() => {
  if (play.running && play.tc.kind === 'clock' && clockValue(play.running) <= 0) {
    const side = play.running;
    stopClock();
    play.left[side] = 0;
    link.cancel();
    $(side === play.user ? 'clock-bottom' : 'clock-top').classList.add('flagged');
    endGame((side === 'w' ? 'White' : 'Black') + ' lost on time.');
  }
  drawClocks();
}, 100);

function endGame(text) {
  play.over = text;
  stopClock();
  showStatus();
  showPlay();
}

function gameEnd(game) {
  if (game.isCheckmate()) return 'Checkmate: ' + (game.turn() === 'w' ? 'Black' : 'White') + ' wins.';
  if (game.isStalemate()) return 'Stalemate: draw.';
  if (game.isThreefoldRepetition()) return 'Draw by threefold repetition.';
  if (game.isDrawByFiftyMoves()) return 'Draw by the fifty-move rule.';
  if (game.isInsufficientMaterial()) return 'Draw: insufficient material.';
  return '';
}

function showStatus() {
  const st = $('status');
  st.classList.toggle('over', !!play.over);
  st.dataset.over = play.over ? '1' : '';
  if (play.over) st.textContent = play.over;
  else if (play.game.turn() === play.user) st.textContent = 'Your move.';
  else st.textContent = 'The engine is thinking.';
}

function showMoves() {
  const ol = $('moves');
  ol.textContent = '';
  const sans = play.game.history();
  for (let i = 0; i < sans.length; i += 2) {
    const li = document.createElement('li');
    li.textContent = sans[i] + (sans[i + 1] ? ' ' + sans[i + 1] : '');
    ol.appendChild(li);
  }
  ol.scrollTop = ol.scrollHeight;
}

function showPlay() {
  if (mode !== 'play') return;
  const yours = !play.over && play.game.turn() === play.user;
  board.set({ orientation: COLOR[play.user] });
  showGame(play.game, yours ? COLOR[play.user] : undefined);
  showMoves();
  showStatus();
  drawClocks();
}

function positionLine(startFen, moves) {
  const base = startFen === START_FEN ? 'position startpos' : 'position fen ' + startFen;
  return moves.length ? base + ' moves ' + moves.join(' ') : base;
}

function gameMoves(game) {
  return game.history({ verbose: true }).map(moveToUci);
}

function goLine() {
  const tc = play.tc;
  if (tc.kind === 'movetime') return 'go movetime ' + tc.ms;
  if (tc.kind === 'depth') return 'go depth ' + tc.depth;
  const ms = (side) => Math.max(1, Math.floor(clockValue(side)));
  return `go wtime ${ms('w')} btime ${ms('b')} winc ${tc.inc} binc ${tc.inc}`;
}

function askEngine() {
  if (play.over || mode !== 'play' || play.game.turn() === play.user) return;
  link.search(positionLine(START_FEN, gameMoves(play.game)), goLine(), { onBestmove: engineMove });
}

function afterMove(side) {
  stopClock();
  if (play.tc.kind === 'clock') play.left[side] += play.tc.inc;
  const end = gameEnd(play.game);
  if (end) {
    endGame(end);
    return;
  }
  startClock(play.game.turn());
  showPlay();
  askEngine();
}

function engineMove(best) {
  const side = play.game.turn();
  if (play.over || side === play.user) return;
  if (!playUci(play.game, best)) {
    notice('The engine answered "bestmove ' + best + '", not a legal move here; the game is stopped.');
    endGame('Stopped: the engine gave an illegal move.');
    return;
  }
  afterMove(side);
}

function playUserMove(uci) {
  const side = play.game.turn();
  if (play.over || side !== play.user || !playUci(play.game, uci)) {
    showPlay();
    return;
  }
  afterMove(side);
}

function newGame() {
  link.cancel();
  link.newGame();
  play.game = new Chess();
  play.user = $('side').value;
  play.tc = readTimeControl();
  const base = play.tc.kind === 'clock' ? play.tc.base : 0;
  play.left = { w: base, b: base };
  play.used = { w: 0, b: 0 };
  play.running = null;
  play.over = '';
  for (const id of ['clock-top', 'clock-bottom']) $(id).classList.remove('flagged');
  startClock('w');
  showPlay();
  askEngine();
}
$('new-game').addEventListener('click', newGame);

$('takeback').addEventListener('click', () => {
  // Only the user's moves are taken back, with the engine's answers.
  const userMoved = play.game.history().length > (play.user === 'b' ? 1 : 0);
  if (mode !== 'play' || !userMoved) return;
  link.cancel();
  if (play.game.turn() === play.user) play.game.undo();
  if (play.game.turn() !== play.user && play.game.history().length > 0) play.game.undo();
  play.over = '';
  for (const id of ['clock-top', 'clock-bottom']) $(id).classList.remove('flagged');
  startClock(play.game.turn());
  showPlay();
  askEngine();
});

// Leaving the game for the analysis board stops its clocks; coming back
// goes on where it was.
function pauseGame() {
  stopClock();
  drawClocks();
}

function resumeGame() {
  if (!play.over) startClock(play.game.turn());
  showPlay();
  askEngine();
}

// ---------------------------------------------------------------- analyse
const an = { startFen: START_FEN, moves: [], game: new Chess() };
let analysing = false;
let reportFen = START_FEN;

function showAnalysis(shapes = []) {
  if (mode !== 'analyse') return;
  board.set({ orientation: 'white' });
  showGame(an.game, COLOR[an.game.turn()], shapes);
  $('to-move').textContent = (an.game.turn() === 'w' ? 'White' : 'Black') + ' to move' +
    (an.game.isGameOver() ? ' (the game is over here)' : '');
  $('analyse').disabled = analysing || an.game.isGameOver();
  $('stop').disabled = !analysing;
}

function setAnalysisPosition(startFen, moves) {
  an.startFen = startFen;
  an.moves = moves;
  an.game = new Chess(startFen);
  for (const m of moves) playUci(an.game, m);
  $('fen').value = an.game.fen();
  clearReports();
  showAnalysis();
  if (analysing) analyse();
}

function clearReports() {
  $('reports').tBodies[0].textContent = '';
  $('bestmove').textContent = '';
}

function arrow(uci) {
  return uci && uci.length >= 4 ? [{ orig: uci.slice(0, 2), dest: uci.slice(2, 4), brush: 'green' }] : [];
}

function showReport(line) {
  const info = parseInfo(line);
  if (!info || !info.pv || !info.score) return;
  const white = an.game.turn() === 'w';
  const pv = pvText(reportFen, info.pv);
  const body = $('reports').tBodies[0];
  let row = body.rows[0];
  if (!row || row.dataset.depth !== String(info.depth)) {
    row = body.insertRow(0);
    for (let i = 0; i < 5; i++) row.insertCell();
    row.cells[4].className = 'line';
    row.dataset.depth = String(info.depth);
    while (body.rows.length > 30) body.deleteRow(-1);
  }
  row.cells[0].textContent = info.depth + (info.seldepth ? '/' + info.seldepth : '');
  row.cells[1].textContent = scoreText(info.score, white) + (info.score.bound ? ' ' + info.score.bound : '');
  row.cells[2].textContent = countText(info.nodes);
  if (info.nps !== undefined) row.cells[3].textContent = countText(info.nps) + '/s';
  row.cells[4].textContent = pv.text;
  row.dataset.legal = pv.legal ? '1' : '0';
  row.dataset.pv = info.pv.join(' ');
  board.setAutoShapes(arrow(info.pv[0]));
}

function analyse() {
  if (an.game.isGameOver()) return;
  analysing = true;
  reportFen = an.game.fen();
  clearReports();
  link.search(positionLine(an.startFen, an.moves), 'go infinite', {
    onInfo: showReport,
    onBestmove: (best) => {
      analysing = false;
      const game = new Chess(reportFen);
      const move = playUci(game, best);
      $('bestmove').textContent = 'Best move: ' + (move ? move.san : best);
      $('bestmove').dataset.uci = best;
      showAnalysis(arrow(best));
    },
  });
  showAnalysis();
}

$('analyse').addEventListener('click', analyse);
$('stop').addEventListener('click', () => link.stop());

function analyseUserMove(uci) {
  const game = new Chess(an.game.fen());
  if (!playUci(game, uci)) {
    showAnalysis();
    return;
  }
  setAnalysisPosition(an.startFen, [...an.moves, uci]);
}

$('from-game').addEventListener('click', () => setAnalysisPosition(START_FEN, gameMoves(play.game)));
$('start-position').addEventListener('click', () => setAnalysisPosition(START_FEN, []));

function setFen() {
  const checked = checkFen($('fen').value);
  const msg = $('fen-message');
  if (checked.error) {
    msg.textContent = 'Not a valid position: ' + checked.error + '. Nothing was changed.';
    msg.className = 'error';
    return;
  }
  msg.textContent = '';
  msg.className = '';
  setAnalysisPosition(checked.fen, []);
}
$('set-fen').addEventListener('click', setFen);
$('fen').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') setFen();
});

// ---------------------------------------------------------------- start
window.zorvaPage = { link, transcript, play, an };
newGame();
