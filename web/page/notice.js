// One message at the top of the panel, for what the page did on its own.
export function notice(text) {
  const p = document.getElementById('notice');
  p.textContent = text;
  p.hidden = false;
  p.dataset.count = String(Number(p.dataset.count || 0) + 1);
}
