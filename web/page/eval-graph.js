// The review's graph: White's expected score at each position of the game,
// one point per position, the chosen one ringed; a click or tap goes to the
// position nearest to it.
import { expectedAt } from './review-math.js';

const NS = 'http://www.w3.org/2000/svg';
const HEIGHT = 90;
const PAD = 4;

function el(name, attrs) {
  const e = document.createElementNS(NS, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  return e;
}

// Draws into the <svg> SVG on every call; ON_PICK(index) on a click. The
// graph is drawn in the svg's own pixels, again when its width changes.
export function createEvalGraph(svg, onPick) {
  let last = { scores: [], classes: [], current: -1 };
  const width = () => Math.max(svg.clientWidth, 2 * PAD + 1);
  const x = (i, n) => PAD + (n > 1 ? (i * (width() - 2 * PAD)) / (n - 1) : 0);
  const y = (e) => PAD + (1 - e) * (HEIGHT - 2 * PAD);

  // SCORES per position (null where not known yet), CLASSES per move (the
  // move into position i + 1), CURRENT the position shown.
  function draw({ scores, classes = [], current = -1 }) {
    last = { scores, classes, current };
    const n = scores.length;
    svg.setAttribute('viewBox', `0 0 ${width()} ${HEIGHT}`);
    svg.setAttribute('height', String(HEIGHT));
    svg.textContent = '';
    svg.appendChild(el('rect', { class: 'black-side', x: 0, y: 0, width: width(), height: HEIGHT }));
    const known = scores.map((s, i) => (s ? [x(i, n), y(expectedAt(s))] : null)).filter(Boolean);
    if (known.length) {
      const line = known.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' L');
      // The area runs on to both edges at its end points' heights.
      const [y0, y1] = [known[0][1].toFixed(1), known.at(-1)[1].toFixed(1)];
      const area = `M0,${HEIGHT} L0,${y0} L${line} L${width()},${y1} L${width()},${HEIGHT} Z`;
      svg.appendChild(el('path', { class: 'white-side', d: area }));
      svg.appendChild(el('path', { class: 'line', d: 'M' + line }));
    }
    svg.appendChild(el('line', { class: 'middle', x1: 0, x2: width(), y1: y(0.5), y2: y(0.5) }));
    if (current >= 0 && current < n) {
      svg.appendChild(el('line', { class: 'cursor', x1: x(current, n), x2: x(current, n), y1: 0, y2: HEIGHT }));
    }
    scores.forEach((s, i) => {
      if (!s) return;
      const c = classes[i - 1];
      const point = el('circle', {
        class: 'point' + (c ? ' ' + c.name : '') + (i === current ? ' current' : ''),
        cx: x(i, n).toFixed(1), cy: y(expectedAt(s)).toFixed(1), r: c || i === current ? 4 : 2,
      });
      point.dataset.index = String(i);
      svg.appendChild(point);
    });
  }

  svg.addEventListener('click', (e) => {
    const n = last.scores.length;
    if (!n) return;
    const box = svg.getBoundingClientRect();
    const at = Math.round(((e.clientX - box.left - PAD) / Math.max(1, box.width - 2 * PAD)) * (n - 1));
    onPick(Math.max(0, Math.min(n - 1, at)));
  });
  let drawnWidth = 0;
  new ResizeObserver(() => {
    if (svg.clientWidth !== drawnWidth) {
      drawnWidth = svg.clientWidth;
      draw(last);
    }
  }).observe(svg);
  return { draw };
}
