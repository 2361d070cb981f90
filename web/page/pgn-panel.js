// The tab's game as PGN: Copy PGN, Download PGN, and Import PGN (pasted or
// from a file) into Analyse. A reviewed game carries its scores as
// [%eval ...] comments both ways.
import { state, changed, current } from './state.js';
import { newLine, gameAt } from './line.js';
import { writePgn, readPgn, pgnDate, timeControlTag } from './pgn.js';
import { gameEnd } from './rules.js';
import { lineReview, keepResult } from './review.js';

const $ = (id) => document.getElementById(id);
const pg = state.pgn;
// The first game of a bigger file is all that is read.
const FILE_BYTES = 1 << 20;
let onImport = () => {};

export function setImportHandler(fn) {
  onImport = fn;
}

// The game against the engine, with the result its end gave ('*' while it
// goes on).
export function playTags() {
  const p = state.play;
  const engineName = state.engine.name || 'Zorva';
  const result = p.result || '*';
  return {
    Event: 'Casual game', Site: location.href.split('#')[0], Date: pgnDate(new Date()),
    White: p.user === 'w' ? 'Player' : engineName, Black: p.user === 'b' ? 'Player' : engineName,
    Result: result, TimeControl: timeControlTag(p.tc),
  };
}

// The tags the game gets in Analyse: an imported one's own, the game's for
// one taken from Play, else a plain analysis.
export function lineTags(line) {
  const tags = { ...(line.tags || { Event: 'Analysis', Site: location.href.split('#')[0], Date: pgnDate(new Date()) }) };
  if (!tags.Result || tags.Result === '*') tags.Result = (gameEnd(gameAt(line)) || { result: '*' }).result;
  return tags;
}

export function gameTags() {
  return state.mode === 'play' ? playTags() : lineTags(state.an.line);
}

export function tabPgn() {
  const line = current().line;
  return writePgn({ startFen: line.startFen, moves: line.moves, tags: gameTags(), scores: lineReview(line).scores });
}

function note(text) {
  $('copy-note').textContent = text;
}

$('copy-pgn').addEventListener('click', async () => {
  const text = tabPgn();
  try {
    await navigator.clipboard.writeText(text);
    note('PGN copied.');
  } catch {
    note('The browser refused the clipboard; Download PGN saves it as a file.');
  }
});

$('download-pgn').addEventListener('click', () => {
  const tags = gameTags();
  const name = [tags.White, tags.Black].every((n) => n && n !== '?') ? `${tags.White}-${tags.Black}` : state.mode === 'play' ? 'game' : 'analysis';
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([tabPgn()], { type: 'application/x-chess-pgn' }));
  a.download = `${name}-${tags.Date || pgnDate(new Date())}.pgn`.replace(/[^\w.-]+/g, '_');
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  note('PGN saved as ' + a.download + '.');
});

// The text's first game into Analyse, or a message and nothing changed.
export function importPgn(text) {
  const got = readPgn(text);
  if (got.error) {
    pg.message = { text: 'Not a valid PGN: ' + got.error + '. Nothing was changed.', error: true };
    changed();
    return false;
  }
  const line = newLine(got.startFen, got.moves);
  line.tags = got.tags;
  got.scores.forEach((score, i) => keepResult(line, i, score, ''));
  const who = got.tags.White && got.tags.Black ? ` (${got.tags.White} - ${got.tags.Black})` : '';
  pg.open = false;
  pg.message = {
    text: `Imported: ${got.moves.length} plies${who}` + (got.more ? `, the first of ${got.more + 1} games.` : '.'),
    error: false,
  };
  onImport(line);
  return true;
}

$('import-pgn').addEventListener('click', () => {
  pg.open = !pg.open;
  pg.message = { text: '', error: false };
  changed();
});
$('pgn-read').addEventListener('click', () => {
  if (importPgn($('pgn-text').value)) $('pgn-text').value = '';
});
$('pgn-file').addEventListener('change', async () => {
  const file = $('pgn-file').files[0];
  if (!file) return;
  const text = await file.slice(0, FILE_BYTES).text();
  $('pgn-file').value = '';
  importPgn(text);
});

export function drawPgn() {
  $('pgn-box').hidden = !pg.open;
  $('import-pgn').setAttribute('aria-expanded', String(pg.open));
  const m = $('pgn-message');
  m.textContent = pg.message.text;
  m.className = pg.message.error ? 'error' : '';
  $('copy-pgn').title = `the ${state.mode === 'play' ? 'game' : 'analysis line'} as PGN`;
}
