// The piece picker for a pawn reaching the last rank: four pieces on the
// board over the file the pawn goes to, closed by a choice, by Escape, by a
// click beside it, or by any change of the position shown.
import { state, changed } from './state.js';
import { orientation, drawBoard } from './board-view.js';

const el = document.getElementById('promotion');
const COLOR = { w: 'white', b: 'black' };
const NAME = { q: 'queen', r: 'rook', b: 'bishop', n: 'knight' };
let onChoice = () => {};

export function setPromotionHandler(fn) {
  onChoice = fn;
}

export function openPromotion(orig, dest, color, fen) {
  state.promotion = { orig, dest, color, fen, mode: state.mode };
  changed();
}

export function closePromotion() {
  if (!state.promotion) return;
  state.promotion = null;
  drawBoard(true);   // the pawn back where it stood
  changed();
}

el.addEventListener('click', (e) => {
  const button = e.target.closest('button');
  const p = state.promotion;
  if (!p) return;
  state.promotion = null;
  if (button) onChoice(p.orig + p.dest + button.dataset.piece);
  else drawBoard(true);
  changed();
});
document.addEventListener('keydown', (e) => {
  if (e.key === 'Escape' && state.promotion) closePromotion();
});

export function drawPromotion() {
  const p = state.promotion;
  if (p && (p.mode !== state.mode || p.fen !== document.getElementById('board').dataset.fen)) {
    state.promotion = null;   // the position changed under it
    drawBoard(true);
  }
  const q = state.promotion;
  el.hidden = !q;
  if (!q) return;
  const white = orientation() === 'white';
  const file = q.dest.charCodeAt(0) - 97;
  const col = white ? file : 7 - file;
  const top = (q.dest[1] === '8') === white;
  const list = el.querySelector('.choices');
  list.style.left = col * 12.5 + '%';
  list.style.top = top ? '0' : '50%';
  list.style.flexDirection = top ? 'column' : 'column-reverse';
  list.textContent = '';
  for (const piece of ['q', 'n', 'r', 'b']) {
    const b = document.createElement('button');
    b.dataset.piece = piece;
    b.title = NAME[piece];
    const img = document.createElement('piece');
    img.className = NAME[piece] + ' ' + COLOR[q.color];
    b.appendChild(img);
    list.appendChild(b);
  }
}
