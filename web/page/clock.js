// The game's two clocks: time left with a clock time control, time used with
// the others. No clock runs before the first move.
import { state } from './state.js';

const p = state.play;

function elapsed(side) {
  return p.running === side ? performance.now() - p.since : 0;
}

export function clockValue(side) {
  return p.tc.kind === 'clock' ? p.left[side] - elapsed(side) : p.used[side] + elapsed(side);
}

export function stopClock() {
  const side = p.running;
  if (!side) return;
  const spent = elapsed(side);
  p.used[side] += spent;
  if (p.tc.kind === 'clock') p.left[side] -= spent;
  p.running = null;
}

export function startClock(side) {
  stopClock();
  p.running = side;
  p.since = performance.now();
}

export function resetClocks() {
  const base = p.tc.kind === 'clock' ? p.tc.base : 0;
  p.left = { w: base, b: base };
  p.used = { w: 0, b: 0 };
  p.running = null;
  p.flagged = '';
}

export function clockText(ms) {
  if (ms <= 0) return '0:00.0';
  const s = ms / 1000;
  const m = Math.floor(s / 60);
  if (m === 0 && s < 20) return '0:' + s.toFixed(1).padStart(4, '0');
  const sec = String(Math.floor(s % 60)).padStart(2, '0');
  return m >= 60 ? Math.floor(m / 60) + ':' + String(m % 60).padStart(2, '0') + ':' + sec : m + ':' + sec;
}

// The clock of the side on top of the board and the one below.
export function drawClocks(bottomSide) {
  const top = bottomSide === 'w' ? 'b' : 'w';
  for (const [id, side] of [['clock-top', top], ['clock-bottom', bottomSide]]) {
    const el = document.getElementById(id);
    const ms = clockValue(side);
    el.querySelector('.who').textContent =
      (side === 'w' ? 'White' : 'Black') + (side === p.user ? ' (you)' : ' (engine)');
    el.querySelector('.time').textContent = clockText(ms);
    el.dataset.ms = String(Math.round(ms));
    el.classList.toggle('running', p.running === side);
    el.classList.toggle('flagged', p.flagged === side);
  }
}

// Calls onFlag(side) when the running clock reaches zero; redraws the clocks.
export function tickClocks(onFlag, draw) {
  setInterval(() => {
    if (p.running && p.tc.kind === 'clock' && clockValue(p.running) <= 0) {
      const side = p.running;
      stopClock();
      p.left[side] = 0;
      p.flagged = side;
      onFlag(side);
    }
    draw();
  }, 100);
}
