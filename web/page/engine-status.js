// What the page says about an engine that cannot run: the link gave up (a
// message and a Retry button), or it lowered the Hash the table could not be
// allocated with (a message, and the Hash menu showing the size in use).
const $ = (id) => document.getElementById(id);

export function createEngineStatus({ retry }) {
  const box = $('engine-status');
  const text = $('engine-status-text');
  const button = $('engine-retry');
  button.addEventListener('click', () => retry());

  function show(message, canRetry) {
    text.textContent = message;
    button.hidden = !canRetry;
    box.hidden = false;
    box.dataset.kind = canRetry ? 'failed' : 'hash';
  }

  return {
    failed(reason) {
      show(`The engine could not be started (${reason}), after several tries.`, true);
    },
    hashLowered(from, to) {
      const menu = $('hash');
      if (![...menu.options].some((o) => Number(o.value) === to)) {
        const option = new Option(`${to} MB`, String(to));
        const after = [...menu.options].find((o) => Number(o.value) > to);
        menu.add(option, after || null);
      }
      menu.value = String(to);
      show(`Hash ${from} MB could not be allocated here: the engine uses ${to} MB.`, false);
    },
    // A new start clears a failure; a Hash message stays until the next one.
    state(link) {
      if (link.state === 'starting' && box.dataset.kind === 'failed') box.hidden = true;
    },
  };
}
