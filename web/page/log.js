// Everything written to the engine and read from it: the log box, and the
// transcript for anyone debugging in the console (window.zorvaPage.transcript).
const LOG_LINES = 2000;
const $ = (id) => document.getElementById(id);
const lines = [];
let dirty = false;

export const transcript = [];

export function logLine(dir, text) {
  transcript.push({ dir, text, t: performance.now() });
  if (transcript.length > 200000) transcript.splice(0, 100000);
  lines.push(dir === 'out' ? '> ' + text : dir === 'exit' ? '(engine ended: ' + text + ')' : text);
  if (lines.length > LOG_LINES) lines.splice(0, lines.length - LOG_LINES);
  if (!dirty) {
    dirty = true;
    requestAnimationFrame(flush);
  }
}

function flush() {
  dirty = false;
  if (!$('log-box').open) return;
  const pre = $('log');
  const atEnd = pre.scrollTop + pre.clientHeight >= pre.scrollHeight - 4;
  pre.textContent = lines.join('\n');
  if (atEnd) pre.scrollTop = pre.scrollHeight;
}
$('log-box').addEventListener('toggle', flush);
