// The page kept across reloads (local storage) and in its address. The
// record holds both lines with their per-move data, the clocks, the tab and
// the settings; the address holds the tab's line only.
import { state } from './state.js';
import { newLine } from './line.js';
import { checkFen } from './uci-text.js';
import { encodeUrlState, decodeUrlState } from './url-state.js';

const KEY = 'zorva.page';
const VERSION = 1;

function lineRecord(line) {
  return { startFen: line.startFen, moves: line.moves, extra: line.extra, tags: line.tags };
}

// A line from a record, checked: a bad start position gives null, an
// illegal move ends the line there.
function lineOf(rec) {
  if (!rec || typeof rec.startFen !== 'string' || !Array.isArray(rec.moves)) return null;
  const fen = checkFen(rec.startFen);
  if (fen.error) return null;
  const line = newLine(fen.fen, rec.moves.filter((m) => typeof m === 'string'));
  if (Array.isArray(rec.extra)) {
    line.extra.forEach((_, i) => { if (rec.extra[i] && typeof rec.extra[i] === 'object') line.extra[i] = rec.extra[i]; });
  }
  if (rec.tags && typeof rec.tags === 'object') line.tags = rec.tags;
  return line;
}

export function recordOf(s, now) {
  const p = s.play;
  const spent = p.running ? now - p.since : 0;
  const left = { ...p.left };
  const used = { ...p.used };
  if (p.running) {
    used[p.running] += spent;
    if (p.tc.kind === 'clock') left[p.running] -= spent;
  }
  return {
    v: VERSION,
    mode: s.mode, flipped: s.flipped, sound: s.sound, fenText: s.fenText, reviewBudget: s.review.budget,
    play: { line: lineRecord(p.line), ply: p.ply, from: p.from, user: p.user, tc: p.tc, left, used, over: p.over, result: p.result, flagged: p.flagged,
            running: !!p.running },
    an: { line: lineRecord(s.an.line), ply: s.an.ply },
  };
}

// Puts what REC holds into S; what is missing or wrong stays as it is.
// Whether the game's clock was running: the caller starts it again.
export function applyRecord(s, rec) {
  if (!rec || rec.v !== VERSION) return false;
  if (rec.mode === 'play' || rec.mode === 'analyse') s.mode = rec.mode;
  s.flipped = !!rec.flipped;
  s.sound = rec.sound !== false;
  if (typeof rec.fenText === 'string') s.fenText = rec.fenText;
  if (/^(depth|movetime) \d+$/.test(rec.reviewBudget)) s.review.budget = rec.reviewBudget;
  const p = rec.play || {};
  const game = lineOf(p.line);
  if (game) {
    s.play.line = game;
    s.play.ply = clampPly(p.ply, game);
    s.play.from = Number.isInteger(p.from) && p.from >= 0 && p.from <= game.moves.length ? p.from : 0;
    if (p.user === 'w' || p.user === 'b') s.play.user = p.user;
    if (p.tc && typeof p.tc.kind === 'string') s.play.tc = p.tc;
    for (const k of ['left', 'used']) if (p[k] && Number.isFinite(p[k].w) && Number.isFinite(p[k].b)) s.play[k] = p[k];
    s.play.over = typeof p.over === 'string' ? p.over : '';
    s.play.result = s.play.over && typeof p.result === 'string' ? p.result : '';
    s.play.flagged = p.flagged === 'w' || p.flagged === 'b' ? p.flagged : '';
  }
  const an = lineOf(rec.an && rec.an.line);
  if (an) {
    s.an.line = an;
    s.an.ply = clampPly(rec.an.ply, an);
  }
  return !!(game && p.running && !s.play.over);
}

function clampPly(ply, line) {
  return Number.isInteger(ply) && ply >= 0 && ply <= line.moves.length ? ply : line.moves.length;
}

// The address state on S: the tab and its line. False when there is none.
export function applyUrl(s, hash) {
  const u = decodeUrlState(hash);
  if (!u) return false;
  const rec = { startFen: u.startFen, moves: u.moves };
  const line = lineOf(rec);
  if (!line) return false;
  s.mode = u.mode;
  const tab = u.mode === 'play' ? s.play : s.an;
  if (u.mode === 'play' && (line.startFen !== s.play.line.startFen || line.moves.join() !== s.play.line.moves.join())) {
    // Another game than the one kept: its clocks start afresh.
    s.play.user = u.side;
    s.play.over = '';
    s.play.result = '';
    s.play.flagged = '';
    s.play.used = { w: 0, b: 0 };
    s.play.left = { w: s.play.tc.base || 0, b: s.play.tc.base || 0 };
  }
  // The same line as the one kept keeps its moves' data (a review).
  if (line.startFen !== tab.line.startFen || line.moves.join() !== tab.line.moves.join()) tab.line = line;
  tab.ply = Math.min(u.ply, line.moves.length);
  return true;
}

export function urlOf(s) {
  const tab = s.mode === 'play' ? s.play : s.an;
  return encodeUrlState({ mode: s.mode, startFen: tab.line.startFen, moves: tab.line.moves, ply: tab.ply, side: s.play.user });
}

// Restores the page: storage first, then the address over it. Whether the
// game's clock was running when the page was left.
export function load() {
  let running = false;
  try {
    running = applyRecord(state, JSON.parse(localStorage.getItem(KEY) || 'null'));
  } catch {
    // A record from elsewhere or broken: the page starts afresh.
  }
  if (location.hash && applyUrl(state, location.hash)) running = running && state.mode === 'play';
  return running;
}

export function save() {
  try {
    localStorage.setItem(KEY, JSON.stringify(recordOf(state, performance.now())));
  } catch {
    // Storage full or refused (private windows): the page goes on without.
  }
  const hash = '#' + urlOf(state);
  if (location.hash !== hash) history.replaceState(null, '', hash);
}
