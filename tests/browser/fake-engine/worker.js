// Fake engine for page tests: random legal moves, reports every 50 ms.
import { Chess } from '../vendor/chess.js/chess.js';

let game = new Chess();
let search = null;
const say = (line) => postMessage({ line });

function line(depth) {
  const g = new Chess(game.fen());
  const pv = [];
  for (let i = 0; i < depth; i++) {
    const moves = g.moves({ verbose: true });
    if (!moves.length) break;
    const m = moves[(depth * 7 + i) % moves.length];
    g.move(m);
    pv.push(m.from + m.to + (m.promotion || ''));
  }
  return pv;
}

function finish() {
  clearInterval(search.timer);
  const pv = line(Math.max(1, search.depth));
  search = null;
  say('bestmove ' + (pv[0] || '0000'));
}

function go(args) {
  const depthLimit = args.includes('depth') ? Number(args[args.indexOf('depth') + 1]) : Infinity;
  const endAt = args.includes('movetime') ? Date.now() + Number(args[args.indexOf('movetime') + 1])
    : args.includes('wtime') ? Date.now() + 100 : Infinity;
  search = { depth: 0 };
  search.timer = setInterval(() => {
    search.depth++;
    say(`info  nps 1000 depth ${search.depth} seldepth ${search.depth} score cp ${search.depth * 3} nodes ${search.depth * 1000} pv ${line(search.depth).join(' ')}`);
    if (search.depth >= depthLimit || Date.now() >= endAt) finish();
  }, 50);
}

onmessage = (e) => {
  const t = String(e.data).trim().split(/\s+/);
  if (search) {
    if (t[0] === 'stop') finish();
    if (t[0] === 'quit') postMessage({ exit: 'quit' });
    return;
  }
  switch (t[0]) {
    case 'uci': say('id name fake'); say('uciok'); break;
    case 'isready': say('readyok'); break;
    case 'position': {
      const m = t.indexOf('moves');
      game = new Chess(t[1] === 'fen' ? t.slice(2, m < 0 ? undefined : m).join(' ') : undefined);
      if (m >= 0) for (const u of t.slice(m + 1)) game.move({ from: u.slice(0, 2), to: u.slice(2, 4), promotion: u[4] });
      break;
    }
    case 'go': go(t); break;
    case 'quit': postMessage({ exit: 'quit' }); break;
    default: break;
  }
};
