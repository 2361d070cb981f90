// The board on the page: shows the tab's line at its shown ply, takes the
// user's moves and hands them to onMove. Arrows come in named layers
// (setShapes), so that analysis and other modules draw without erasing
// each other's.
import { Chessground } from './vendor/chessground/chessground.min.js';
import { SQUARES } from './vendor/chess.js/chess.js';
import { state, current } from './state.js';
import { gameAt } from './line.js';

const COLOR = { w: 'white', b: 'black' };
const el = document.getElementById('board');
const layers = new Map();
let shown = '';
let shownShapes = '';
let onMove = () => {};

export const board = Chessground(el, {
  movable: { free: false, showDests: true, events: { after: (orig, dest) => onMove(orig, dest) } },
  premovable: { enabled: false },
  drawable: { enabled: true },
  animation: { enabled: true, duration: 120 },
});

// The library measures the board once and again only on scroll and window
// resize; anything above it that changes height moves it. Measure afresh at
// the start of every touch or click, and whenever the page's box changes.
const remeasure = () => board.state.dom.bounds.clear();
for (const ev of ['mousedown', 'touchstart']) el.addEventListener(ev, remeasure, { capture: true, passive: true });
new ResizeObserver(remeasure).observe(document.body);

export function setMoveHandler(fn) {
  onMove = fn;
}

export function setShapes(layer, shapes) {
  layers.set(layer, shapes);
  drawShapes();
}

export function arrow(uci, brush = 'green') {
  return uci && uci.length >= 4 ? [{ orig: uci.slice(0, 2), dest: uci.slice(2, 4), brush }] : [];
}

function drawShapes() {
  const all = [...layers.values()].flat();
  const key = JSON.stringify(all);
  if (key === shownShapes) return;
  shownShapes = key;
  board.setAutoShapes(all);
}

export function orientation() {
  const base = state.mode === 'play' ? state.play.user : 'w';
  return COLOR[state.flipped ? (base === 'w' ? 'b' : 'w') : base];
}

function dests(game) {
  const map = new Map();
  for (const s of SQUARES) {
    const moves = game.moves({ square: s, verbose: true });
    if (moves.length) map.set(s, moves.map((m) => m.to));
  }
  return map;
}

// The side that may move on the board now, or undefined.
function movableSide(tab, game) {
  if (state.promotion) return undefined;
  if (state.mode === 'analyse') return game.isGameOver() ? undefined : game.turn();
  const p = state.play;
  return !p.over && tab.ply === tab.line.moves.length && game.turn() === p.user ? p.user : undefined;
}

// Draws the board again after a change; the library is told only what differs.
export function drawBoard(force = false) {
  const tab = current();
  const game = gameAt(tab.line, tab.ply);
  const side = movableSide(tab, game);
  const last = tab.ply ? tab.line.moves[tab.ply - 1] : '';
  const key = [game.fen(), side, last, orientation()].join('|');
  el.dataset.fen = game.fen();
  if (key !== shown || force) {
    shown = key;
    board.set({
      fen: game.fen(),
      orientation: orientation(),
      turnColor: COLOR[game.turn()],
      check: game.inCheck(),
      lastMove: last ? [last.slice(0, 2), last.slice(2, 4)] : undefined,
      movable: { color: side ? COLOR[side] : undefined, dests: side ? dests(game) : new Map() },
    });
  }
  drawShapes();
}
