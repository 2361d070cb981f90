// Short tones made in the page for a move, a capture, a check and the end
// of a game; off by the toggle (kept with the page). window.zorvaPage.sounds
// lists the ones played.
import { state } from './state.js';

export const played = [];
let audio = null;

// kind: [frequency Hz, length s, volume] per tone.
const TONES = {
  move: [[520, 0.06, 0.25]],
  capture: [[330, 0.05, 0.35], [250, 0.08, 0.3]],
  check: [[700, 0.07, 0.3], [880, 0.09, 0.3]],
  end: [[440, 0.12, 0.3], [554, 0.12, 0.3], [659, 0.25, 0.3]],
};

export function playSound(kind) {
  if (!state.sound) return;
  played.push(kind);
  try {
    audio = audio || new AudioContext();
    if (audio.state === 'suspended') audio.resume();
    let t = audio.currentTime;
    for (const [freq, length, volume] of TONES[kind]) {
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.frequency.value = freq;
      gain.gain.setValueAtTime(volume, t);
      gain.gain.exponentialRampToValueAtTime(0.001, t + length);
      osc.connect(gain).connect(audio.destination);
      osc.start(t);
      osc.stop(t + length);
      t += length;
    }
  } catch {
    // No audio here: the page plays on silently.
  }
}

// The sound for a chess.js move; the end of the game has its own.
export function moveSound(move, over) {
  playSound(over ? 'end' : /[+#]$/.test(move.san) ? 'check' : move.captured ? 'capture' : 'move');
}
