// The page's state, all of it in one object, and the one way to say that it
// changed: modules change fields of `state`, then call changed(); every view
// registered with onChange() is redrawn once, after the current task.
//
// For modules that hook in:
// - state.play.line / state.an.line: the game and the analysis line, each
//   { startFen, moves: [uci], sans: [san], extra: [{}] } (line.js reads and
//   changes lines; newLine(fen, moves) makes one). extra[i] holds per-move
//   data for move i (the move that leads to ply i + 1), kept in storage with
//   the line: { eval: { kind: 'cp' | 'mate', value } from White's side (the
//   evaluation bar shows it at that ply when no analysis runs), ... }. A line
//   may carry tags: { Event, White, ... } of an imported game (pgn-panel.js).
// - state.play.ply / state.an.ply: the ply the board shows (0 = the start);
//   showPly(n) in move-list.js moves there in the tab shown.
// - setAnalysisLine(line, ply) in analysis.js puts a line on the analysis
//   board; state.mode is the tab ('play' or 'analyse').
// - onChange(fn): fn() after every change, with the others' views.
// - board-view.js setShapes(layer, shapes) draws arrows and circles in a
//   layer of their own (arrow(uci, brush) makes one); move-list.js
//   addMoveMark(fn) puts a mark after a move; index.html has #under-board and
//   #extra-panel for further parts and #engine-status for the engine link's
//   own messages.
import { START_FEN, newLine } from './line.js';

export const state = {
  mode: 'play',            // the tab: 'play' or 'analyse'
  flipped: false,          // the board seen from the other side than the default
  sound: true,
  fenText: '',             // the FEN box as typed
  promotion: null,         // { orig, dest, color } while the piece picker is open
  play: {
    line: newLine(START_FEN),
    ply: 0,
    from: 0,               // plies of the line that were there when the game began
    user: 'w',
    sideNote: '',          // what the "You play" menu says
    tc: { kind: 'clock', base: 300000, inc: 2000 },
    left: { w: 300000, b: 300000 },  // clock time control: time left
    used: { w: 0, b: 0 },            // the others: time used
    running: null,         // the side whose clock runs; none before the first move
    since: 0,
    over: '',              // how the game ended, '' while it goes on
    result: '',            // then '1-0', '0-1', '1/2-1/2' or '*' (stopped)
    flagged: '',           // the side whose time ran out
  },
  an: {
    line: newLine(START_FEN),
    ply: 0,
    analysing: false,
    searchFen: '',         // the position the running search is of
    rows: [],              // finished depths, newest last
    totalNodes: 0,
    totalMs: 0,
    best: '',              // the bestmove of the last search, for searchFen
    eval: null,            // the last score from White's side, for searchFen
    fenMessage: { text: '', error: false },
  },
  engine: {
    name: '', mode: '', state: 'off', hashMb: 16, hashNote: '',
    failure: '',           // why the link gave up starting the engine, '' while it has not
    lowered: null,         // { from, to }: the Hash sizes asked and in use after an allocation failure
  },
  review: {
    running: false,        // reviewing the analysis line (review.js)
    done: 0,               // positions searched so far
    total: 0,              // of all the line's positions
    budget: 'depth 12',    // per position, as the menu says it
    note: '',              // how the last review ended
  },
  pgn: {
    open: false,           // the import box
    message: { text: '', error: false },
  },
};

const views = [];
let pending = false;

export function onChange(fn) {
  views.push(fn);
}

export function changed() {
  if (pending) return;
  pending = true;
  queueMicrotask(() => {
    pending = false;
    for (const fn of views) fn();
  });
}

// The line and ply of the tab shown.
export function current() {
  return state.mode === 'play' ? state.play : state.an;
}
