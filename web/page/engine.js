// The one engine of the page, behind engine-link.js: its lines go to the
// log, its name, build and state to the header. Every other module asks for
// searches here.
import { createLink } from './engine-link.js';
import { state, changed } from './state.js';
import { logLine } from './log.js';
import { notice } from './notice.js';

const HASH_LINE = 'setoption name Hash value ';

export const link = createLink({
  onFailed: (reason) => {
    state.engine.failure = reason;
    changed();
  },
  onHashLowered: (from, to) => {
    state.engine.hashMb = to;
    state.engine.lowered = { from, to };
    changed();
  },
  onLine: (text) => {
    logLine('in', text);
    if (text.startsWith('id name ')) {
      state.engine.name = text.slice(8);
      changed();
    }
  },
  onSent: (text) => {
    logLine('out', text);
    if (text.startsWith(HASH_LINE) && state.engine.hashNote && Number(text.slice(HASH_LINE.length)) === state.engine.hashMb) {
      state.engine.hashNote = '';
      changed();
    }
  },
  onState: (l) => {
    state.engine.mode = l.mode;
    state.engine.state = l.state;
    if (l.state === 'starting') state.engine.failure = '';
    changed();
  },
  onExit: (reason) => {
    logLine('exit', reason);
    notice('The engine ended (' + reason + '); the board is kept.');
  },
});
link.setHash(state.engine.hashMb);

// The search asked last, until its bestmove: when another search or a cancel
// takes its place first, its onDropped tells it.
let owner = null;
function drop() {
  const was = owner;
  owner = null;
  if (was && was.onDropped) was.onDropped();
}

export function search(position, go, handlers = {}) {
  drop();
  const mine = handlers;
  owner = mine;
  link.search(position, go, {
    onInfo: handlers.onInfo,
    onBestmove: (best) => {
      if (owner === mine) owner = null;
      if (handlers.onBestmove) handlers.onBestmove(best);
    },
  });
}

export function cancel() {
  drop();
  link.cancel();
}
export const stop = () => link.stop();
export const newGame = () => link.newGame();
export const busy = () => link.busy();

export const retry = () => link.retry();

export function restart() {
  link.restart();
  notice('The engine was started again; the board is kept.');
}

// A new Hash size goes to the engine when it is idle; while it searches the
// header says so (analysis.js starts its search again to apply it at once).
export function setHash(mb) {
  state.engine.hashMb = mb;
  link.setHash(mb);
  state.engine.hashNote = link.state === 'searching' ? 'Hash ' + mb + ' MB applies when this search ends.' : '';
  changed();
}

export function drawEngine() {
  const $ = (id) => document.getElementById(id);
  const e = state.engine;
  if (e.name) $('engine-name').textContent = e.name;
  $('engine-mode').textContent = e.mode ? e.mode + ' build' : '';
  $('engine-mode').dataset.mode = e.mode;
  $('engine-state').textContent = { off: 'ended', starting: 'starting', idle: 'ready', searching: 'thinking', failed: 'failed' }[e.state];
  $('hash-note').textContent = e.hashNote;
  $('hash-note').hidden = !e.hashNote;
}
