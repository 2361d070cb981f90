// What the page says when the engine cannot run (state.engine): the link
// gave up (a message and a Retry button), or it lowered a Hash size the
// table could not be allocated with (a message, and the Hash menu showing
// the size in use).
import { state } from './state.js';
import { retry } from './engine.js';

const $ = (id) => document.getElementById(id);
$('engine-retry').addEventListener('click', () => retry());

export function drawEngineStatus() {
  const e = state.engine;
  const menu = $('hash');
  if (Number(menu.value) !== e.hashMb) {
    if (![...menu.options].some((o) => Number(o.value) === e.hashMb)) {
      const after = [...menu.options].find((o) => Number(o.value) > e.hashMb);
      menu.add(new Option(`${e.hashMb} MB`, String(e.hashMb)), after || null);
    }
    menu.value = String(e.hashMb);
  }
  let text = '';
  if (e.failure) text = `The engine could not be started (${e.failure}), after several tries.`;
  else if (e.lowered && e.lowered.to === e.hashMb) {
    text = `Hash ${e.lowered.from} MB could not be allocated here: the engine uses ${e.lowered.to} MB.`;
  }
  const box = $('engine-status');
  $('engine-status-text').textContent = text;
  $('engine-retry').hidden = !e.failure;
  box.hidden = !text;
  box.dataset.kind = e.failure ? 'failed' : text ? 'hash' : '';
}
