// The tab's line as a list of moves: one scrolling column of numbered
// moves, each a button that shows its position; the keys Left/Right one
// move, Up/Home to the start, Down/End to the last move.
//
// addMoveMark(fn): fn(line, i) gives { text, className, title } or null for
// move i, drawn after the move (for marks such as a review's).
import { state, changed, current } from './state.js';
import { gameAt } from './line.js';

const el = document.getElementById('moves');
const marks = [];
let drawn = '';

export function addMoveMark(fn) {
  marks.push(fn);
  drawn = '';
  changed();
}

export function showPly(ply) {
  const tab = current();
  const n = Math.max(0, Math.min(tab.line.moves.length, ply));
  if (n === tab.ply) return;
  tab.ply = n;
  changed();
}

el.addEventListener('click', (e) => {
  const move = e.target.closest('[data-ply]');
  if (move) showPly(Number(move.dataset.ply));
});

const KEYS = {
  ArrowLeft: (t) => t.ply - 1, ArrowRight: (t) => t.ply + 1,
  ArrowUp: () => 0, Home: () => 0,
  ArrowDown: (t) => t.line.moves.length, End: (t) => t.line.moves.length,
};

export function navigationKey(e) {
  const to = KEYS[e.key];
  if (!to || state.promotion) return false;
  showPly(to(current()));
  return true;
}

for (const [id, key] of [['nav-first', 'Home'], ['nav-prev', 'ArrowLeft'], ['nav-next', 'ArrowRight'], ['nav-last', 'End']]) {
  document.getElementById(id).addEventListener('click', () => showPly(KEYS[key](current())));
}

export function drawMoves() {
  const tab = current();
  const line = tab.line;
  const key = [state.mode, line.startFen, line.moves.join(), JSON.stringify(line.extra)].join('|');
  if (key !== drawn) {
    drawn = key;
    el.textContent = '';
    const start = gameAt(line, 0);
    let number = start.moveNumber();
    let white = start.turn() === 'w';
    let row = null;
    const newRow = () => {
      row = document.createElement('div');
      row.className = 'move-row';
      const n = document.createElement('span');
      n.className = 'number';
      n.textContent = number + '.';
      row.appendChild(n);
      el.appendChild(row);
    };
    if (!white && line.sans.length) {
      newRow();
      const gap = document.createElement('span');
      gap.className = 'move';
      gap.textContent = '…';
      row.appendChild(gap);
    }
    line.sans.forEach((san, i) => {
      if (white) newRow();
      const b = document.createElement('button');
      b.className = 'move';
      b.dataset.ply = String(i + 1);
      b.textContent = san;
      for (const fn of marks) {
        const m = fn(line, i);
        if (!m) continue;
        const s = document.createElement('span');
        s.className = 'mark ' + (m.className || '');
        s.textContent = m.text || '';
        if (m.title) s.title = m.title;
        b.appendChild(s);
      }
      row.appendChild(b);
      if (!white) number++;
      white = !white;
    });
  }
  for (const b of el.querySelectorAll('.current')) b.classList.remove('current');
  const cur = el.querySelector(`[data-ply="${tab.ply}"]`);
  if (cur) {
    cur.classList.add('current');
    // Scroll the list only, never the page (the list is the buttons' offset parent).
    const top = cur.offsetTop;
    if (top < el.scrollTop) el.scrollTop = top;
    else if (top + cur.offsetHeight > el.scrollTop + el.clientHeight) el.scrollTop = top + cur.offsetHeight - el.clientHeight;
  } else if (tab.ply === 0) el.scrollTop = 0;
  for (const [id, off] of [['nav-first', tab.ply === 0], ['nav-prev', tab.ply === 0],
    ['nav-next', tab.ply === line.moves.length], ['nav-last', tab.ply === line.moves.length]]) {
    document.getElementById(id).disabled = off;
  }
}
