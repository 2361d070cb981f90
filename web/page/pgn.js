// Games in and out as PGN: the standard tags, the moves in SAN and, for a
// reviewed game, each position's score as a [%eval ...] comment.
import { Chess } from './vendor/chess.js/chess.js';
import { moveToUci, playUci, checkFen } from './uci-text.js';
import { START_FEN } from './line.js';
import { evalText, parseEvalText } from './review-math.js';

const ROSTER = { Event: '?', Site: '?', Date: '????.??.??', Round: '-', White: '?', Black: '?', Result: '*' };
const LINE = 79;

export function pgnDate(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}.${two(date.getMonth() + 1)}.${two(date.getDate())}`;
}

// The TimeControl tag: seconds + increment for a clock; '-' for a fixed
// time or depth per move, which the tag cannot say.
export function timeControlTag(tc) {
  return tc && tc.kind === 'clock' ? `${tc.base / 1000}+${tc.inc / 1000}` : '-';
}

const quoted = (v) => '"' + String(v).replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';

// The PGN of the game from START_FEN by MOVES (UCI, legal). TAGS: the roster's
// tags and any others; SCORES: White's per position (index 0 the start; see
// review-math.js), or null.
export function writePgn({ startFen = START_FEN, moves, tags = {}, scores = null }) {
  const game = new Chess(startFen);
  const all = { ...ROSTER, ...tags };
  delete all.SetUp;
  delete all.FEN;
  if (startFen !== START_FEN) Object.assign(all, { SetUp: '1', FEN: startFen });
  const head = Object.entries(all).map(([k, v]) => `[${k} ${quoted(v)}]`);

  const tokens = [];
  const comment = (i) => {
    const text = scores && scores[i] ? evalText(scores[i]) : '';
    if (text) tokens.push(`{ [%eval ${text}] }`);
    return !!text;
  };
  let numbered = !comment(0);
  for (const uci of moves) {
    const white = game.turn() === 'w';
    const number = game.moveNumber();
    const move = playUci(game, uci);
    if (white) tokens.push(number + '.');
    else if (!numbered) tokens.push(number + '...');
    tokens.push(move.san);
    numbered = !comment(game.history().length);
  }
  tokens.push(all.Result);

  const lines = [];
  let line = '';
  for (const t of tokens) {
    if (line && line.length + 1 + t.length > LINE) {
      lines.push(line);
      line = t;
    } else line = line ? line + ' ' + t : t;
  }
  lines.push(line);
  return head.join('\n') + '\n\n' + lines.join('\n') + '\n';
}

// Another game's tag section after the first game's moves.
const NEXT_GAME = /\n\s*\n(?=\s*\[)/;
const TAG = /^\s*\[(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]\s*$/;

// PGN text (the first game in it) into { startFen, moves (UCI), tags,
// scores (per position, null where the text has none), more (games left
// out) }, or { error } saying what is wrong.
export function readPgn(text) {
  const src = String(text).replace(/^\uFEFF/, '').trim();
  if (!src) return { error: 'there is no PGN to read' };
  const parts = src.split(NEXT_GAME);

  // The tags are read here: chess.js takes no escaped quote in a value. Their
  // lines are blanked, not removed, so that its line numbers stay true.
  const lines = parts[0].split(/\r?\n/);
  const tags = {};
  let fenLine = -1;
  let fenKey = '';
  for (let i = 0; i < lines.length; i++) {
    const m = TAG.exec(lines[i]);
    if (!m) {
      if (lines[i].trim()) break;
      continue;
    }
    tags[m[1]] = m[2].replace(/\\(.)/g, '$1');
    if (m[1].toLowerCase() === 'fen') [fenLine, fenKey] = [i, m[1]];
    lines[i] = '';
  }
  const variant = tags.Variant;
  if (variant && !/^(standard|chess)$/i.test(variant)) return { error: `the game is of the variant "${variant}", not of standard chess` };
  let startFen = START_FEN;
  if (fenLine >= 0) {
    const checked = checkFen(tags[fenKey]);
    if (checked.error) return { error: `its FEN tag is not a valid position: ${checked.error}` };
    startFen = checked.fen;
    lines[fenLine] = `[FEN "${startFen}"]`;
  }

  const game = new Chess();
  try {
    game.loadPgn(lines.join('\n'));
  } catch (e) {
    return { error: readError(e, game) };
  }
  if (!tags.Result) tags.Result = game.getHeaders().Result;
  delete tags.SetUp;
  delete tags[fenKey];

  const history = game.history({ verbose: true });
  const comments = new Map(game.getComments().map((c) => [c.fen, c.comment]));
  const fens = [startFen, ...history.map((m) => m.after)];
  const scores = fens.map((fen) => {
    const m = /\[%eval\s+([^\]\s]+)/.exec(comments.get(fen) || '');
    return m ? parseEvalText(m[1], fen.split(' ')[1] === 'w') : null;
  });
  return { startFen, moves: history.map(moveToUci), tags, scores, more: parts.length - 1 };
}

// chess.js's error as a sentence for people. GAME holds the moves read
// before a bad one.
function readError(e, game) {
  const msg = String(e && e.message || e);
  const bad = /^Invalid move in PGN: (.*)$/.exec(msg);
  if (bad) {
    const n = game.moveNumber();
    const where = game.turn() === 'w' ? `${n}.` : `${n}...`;
    return `"${bad[1]}" at move ${where} is not a legal move there`;
  }
  if (/^Invalid FEN/.test(msg)) return 'its FEN tag is not a valid position: ' + msg.replace(/^Invalid FEN: /, '');
  if (e && e.location) return `it cannot be read at line ${e.location.start.line}, column ${e.location.start.column}`;
  return msg;
}
