// The page's own behaviour, played as a user would: each case opens the
// page (and more pages when it needs them) and drives it with clicks, drags,
// taps and keys. Cases: run(page, env), env.open(options) for another page
// in a fresh context (its own storage).
import {
  Chess, check, waitFor, pressOn, transcript, clickMove, dragMove, random, waitReport, stopSearch, ready,
} from './harness.mjs';

const an = (page) => page.evaluate(() => window.zorvaPage.an.game.fen());
const plies = (page) => page.evaluate(() => window.zorvaPage.play.game.history().length);
const sent = async (page, from = 0) => (await transcript(page)).slice(from).filter((e) => e.dir === 'out').map((e) => e.text);

async function setFen(page, fen) {
  await page.fill('#fen', fen);
  await pressOn(page, '#set-fen');
}

// The FEN after SANS from the start (or from FEN).
function fenAfter(sans, fen) {
  const g = new Chess(fen);
  for (const s of sans) g.move(s);
  return g.fen();
}

// One move of the user's in a game, then the engine's answer.
async function userAndEngine(page, pick) {
  const n = await plies(page);
  const fen = await page.evaluate(() => window.zorvaPage.play.game.fen());
  const moves = new Chess(fen).moves({ verbose: true });
  const move = pick(moves);
  await clickMove(page, move, 'white');
  await waitFor(page, (k) => window.zorvaPage.play.game.history().length > k, n, 10, `the clicked move ${move.san} was not taken`);
  await waitFor(page, (k) => window.zorvaPage.play.game.history().length > k || window.zorvaPage.play.over, n + 1, 30,
    `no engine move at ply ${n + 2}`);
}

// Moves on the analysis board by drags, each waited for.
async function analysisMoves(page, sans) {
  for (const san of sans) {
    const fen = await an(page);
    const g = new Chess(fen);
    const move = g.move(san);
    await dragMove(page, move, 'white');
    await waitFor(page, (f) => window.zorvaPage.an.game.fen() === f, g.fen(), 5, `the drag ${san} was not taken`);
  }
}

async function depthOne(page) {
  await page.selectOption('#tc-kind', 'depth');
  await page.fill('#tc-plies', '1');
  await pressOn(page, '#new-game');
}

// ---------------------------------------------------------------- layout
// The board taken where it is on the page after the layout moved it: in
// Analyse (no clocks over the board) and on narrow phones right after the
// engine's name arrived; and no sideways scroll at phone widths.
async function layout(page, env) {
  await pressOn(page, '#mode-analyse');
  await analysisMoves(page, ['e4', 'Nf6']);

  for (const width of [320, 360, 390]) {
    const phone = await env.open({ phone: true, width, height: 740 });
    await clickMove(phone, { from: 'e2', to: 'e4' }, 'white');
    await waitFor(phone, () => window.zorvaPage.play.game.history().length >= 1, null, 5,
      `at ${width} px the first taps e2, e4 were lost`);
    const wide = () => phone.evaluate(() => document.documentElement.scrollWidth);
    check(await wide() <= width, `at ${width} px Play scrolls sideways (${await wide()} px wide)`);
    await pressOn(phone, '#mode-analyse');
    await setFen(phone, 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1');
    await pressOn(phone, '#analyse');
    await waitReport(phone, 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1', 6);
    check(await wide() <= width, `at ${width} px Analyse scrolls sideways (${await wide()} px wide)`);
    await stopSearch(phone);
    await phone.context().close();
  }
}

// ---------------------------------------------------------------- moves
// A game of 28 moves and more against the engine: every move in the list can
// be seen and clicked; keys and buttons move through it, the board shows the
// position chosen, Analyse analyses it and "Play from here" plays on from it.
async function moves(page) {
  let sans = [];
  for (let seed = 1; sans.length < 56 && seed < 6; seed++) {
    await depthOne(page);
    const next = random(seed);
    while ((await plies(page)) < 60 && !(await page.evaluate(() => window.zorvaPage.play.over))) {
      await userAndEngine(page, (m) => m[next(m.length)]);
    }
    sans = await page.evaluate(() => window.zorvaPage.play.game.history());
  }
  check(sans.length >= 56, `no game of 56 plies in five tries (${sans.length})`);

  // The last move: its text inside the list's box and on top there.
  const last = await page.evaluate((san) => {
    const list = document.getElementById('moves');
    const hits = [...list.querySelectorAll('*')].filter((e) => !e.children.length && e.textContent.split(/\s+/).includes(san));
    const el = hits.at(-1);
    if (!el) return { found: false };
    const r = el.getBoundingClientRect();
    const box = list.getBoundingClientRect();
    const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
    return {
      found: true, inside: r.left >= box.left && r.right <= box.right + 1 && r.top >= box.top && r.bottom <= box.bottom + 1,
      onTop: el.contains(top), width: r.width,
    };
  }, sans.at(-1));
  check(last.found, `the last move ${sans.at(-1)} is not in the move list`);
  check(last.inside && last.onTop && last.width > 0, `the last move ${sans.at(-1)} (ply ${sans.length}) is not visible in the list`);

  const shown = () => page.evaluate(() => window.zorvaPage.board.getFen());
  const placement = (n) => fenAfter(sans.slice(0, n)).split(' ')[0];
  await pressOn(page, '#moves [data-ply="5"]');
  check(await shown() === placement(5), 'a click on the fifth move does not show its position');
  for (const [key, n] of [['ArrowLeft', 4], ['ArrowRight', 5], ['Home', 0], ['End', sans.length], ['ArrowUp', 0],
    ['ArrowRight', 1], ['ArrowDown', sans.length]]) {
    await page.keyboard.press(key);
    check(await shown() === placement(n), `after the key ${key} the board does not show ply ${n}`);
  }
  await pressOn(page, '#nav-first');
  await pressOn(page, '#nav-next');
  check(await shown() === placement(1), 'the buttons « › do not show ply 1');

  // Flip: the key f and the button.
  const orientation = () => page.evaluate(() => window.zorvaPage.board.state.orientation);
  await page.keyboard.press('f');
  check(await orientation() === 'black', 'the key f did not turn the board');
  await pressOn(page, '#flip');
  check(await orientation() === 'white', 'the Flip button did not turn the board back');

  // Analyse the position at ply 10 of the game, then play from it.
  await pressOn(page, '#nav-last');
  await pressOn(page, '#mode-analyse');
  await pressOn(page, '#from-game');
  await pressOn(page, '#moves [data-ply="10"]');
  const at10 = fenAfter(sans.slice(0, 10));
  check(await an(page) === at10, 'the analysis board does not show ply 10 after a click on it');
  const before = (await transcript(page)).length;
  await pressOn(page, '#analyse');
  await waitReport(page, at10, 3);
  const pos = (await sent(page, before)).find((t) => t.startsWith('position'));
  check(pos === 'position startpos moves ' + ucis(sans.slice(0, 10)).join(' '),
    `the analysis was not of ply 10: "${pos}"`);
  await pressOn(page, '#moves [data-ply="12"]');
  await waitReport(page, fenAfter(sans.slice(0, 12)), 3);
  await pressOn(page, '#play-from-here');
  await waitFor(page, () => !document.getElementById('play-panel').hidden, null, 5, 'Play from here did not open Play');
  const game = await page.evaluate(() => ({ fen: window.zorvaPage.play.game.fen(), user: window.zorvaPage.play.user }));
  check(game.fen === fenAfter(sans.slice(0, 12)) && game.user === 'w', `Play from here: ${JSON.stringify(game)}`);
  const start = (await transcript(page)).length;
  await userAndEngine(page, (m) => m[0]);
  const asked = (await sent(page, start)).find((t) => t.startsWith('position'));
  check(asked && asked.split(' moves ')[1].split(' ').length === 13, `the engine was asked "${asked}" after ply 13`);
}

function ucis(sans) {
  const g = new Chess();
  return sans.map((s) => { const m = g.move(s); return m.from + m.to + (m.promotion || ''); });
}

// ---------------------------------------------------------------- analysis-end
// A move that ends the game during an analysis ends the search of the old
// position: no rows of it, no arrow, Stop off, no best move for it.
async function analysisEnd(page) {
  const fen = '4k3/8/8/8/8/8/3n4/4K1N1 w - - 0 1';
  await pressOn(page, '#mode-analyse');
  await setFen(page, fen);
  await pressOn(page, '#analyse');
  await waitReport(page, fen, 4);
  const from = (await transcript(page)).length;
  await dragMove(page, { from: 'e1', to: 'd2' }, 'white');
  await waitFor(page, (f) => window.zorvaPage.an.game.fen() === f, fenAfter(['Kxd2'], fen), 5, 'Kxd2 was not taken');
  await page.waitForTimeout(1200);
  const s = await page.evaluate(() => ({
    stop: document.getElementById('stop').disabled, rows: document.querySelectorAll('#reports tbody tr').length,
    best: document.getElementById('bestmove').textContent,
    shapes: (window.zorvaPage.board || { state: { drawable: { autoShapes: [] } } }).state.drawable.autoShapes.length,
  }));
  const after = (await transcript(page)).slice(from);
  check(after.some((e) => e.dir === 'out' && e.text === 'stop'), 'no stop was sent after the game-ending move');
  check(after.some((e) => e.dir === 'in' && e.text.startsWith('bestmove')), 'the old search did not end');
  check(s.stop, 'Stop is still enabled');
  check(s.rows === 0, `${s.rows} rows of the old position are still shown`);
  check(!s.best, `a best move is shown for a position where it was played: "${s.best}"`);
  check(s.shapes === 0, 'the old arrow is still drawn');
}

// ---------------------------------------------------------------- rows
// One row per finished depth, nodes and speed counting the whole search:
// the newest row never shows the opening report's "nodes 1", always a speed,
// and nodes only grow, row to row and over time.
async function rows(page) {
  await pressOn(page, '#mode-analyse');
  await pressOn(page, '#analyse');
  await waitReport(page, new Chess().fen(), 7);
  const count = (text) => {
    const t = text.replace(/\/s$/, '');
    return Number(t.replace(/[kM]$/, '')) * (t.endsWith('M') ? 1e6 : t.endsWith('k') ? 1e3 : 1);
  };
  let last = 0;
  for (let i = 0; i < 25; i++) {
    const table = await page.evaluate(() => [...document.querySelectorAll('#reports tbody tr')]
      .map((r) => ({ depth: r.cells[0].textContent, nodes: r.cells[2].textContent, speed: r.cells[3].textContent })));
    const top = table[0];
    check(top.speed.endsWith('/s') && count(top.speed) > 0, `the newest row (depth ${top.depth}) shows no speed`);
    check(count(top.nodes) > 1, `the newest row (depth ${top.depth}) shows nodes ${top.nodes}`);
    check(count(top.nodes) >= last, `nodes went down over time: ${last} to ${top.nodes}`);
    last = count(top.nodes);
    for (let r = 1; r < table.length; r++) {
      check(parseInt(table[r - 1].depth, 10) > parseInt(table[r].depth, 10),
        `depth ${table[r - 1].depth} over depth ${table[r].depth}: not one row per finished depth`);
      check(count(table[r - 1].nodes) >= count(table[r].nodes),
        `nodes go down from depth ${table[r].depth} (${table[r].nodes}) to depth ${table[r - 1].depth} (${table[r - 1].nodes})`);
    }
    await page.waitForTimeout(80);
  }
  await stopSearch(page);
}

// ---------------------------------------------------------------- clock
// No clock runs before the first move; "You play" is taken before it and
// said after it; a flag against a side that cannot mate is a draw.
async function clock(page) {
  const ms = () => page.evaluate(() => ({
    top: Number(document.querySelector('#clock-top').dataset.ms), bottom: Number(document.querySelector('#clock-bottom').dataset.ms),
    running: document.querySelectorAll('.clock.running').length,
  }));
  for (const when of ['after loading', 'after New game']) {
    await page.waitForTimeout(1200);
    const c = await ms();
    check(c.top === 300000 && c.bottom === 300000 && c.running === 0, `the clocks run ${when}: ${JSON.stringify(c)}`);
    await pressOn(page, '#new-game');
  }
  let c;

  await page.selectOption('#side', 'b');
  await waitFor(page, () => window.zorvaPage.play.game.history().length === 1, null, 30,
    'after "You play: Black" the engine did not make White\'s first move');
  check(await page.evaluate(() => window.zorvaPage.play.user) === 'b', 'the user does not play Black');
  c = await ms();
  check(c.top < 300000 + 2000 && c.bottom > 299000, `the clocks after the engine's first move: ${JSON.stringify(c)}`);
  const fen = await page.evaluate(() => window.zorvaPage.play.game.fen());
  const reply = new Chess(fen).moves({ verbose: true })[0];
  await clickMove(page, reply, 'black');
  await waitFor(page, () => window.zorvaPage.play.game.history().length >= 2, null, 10, 'the clicked reply was not taken');
  await page.selectOption('#side', 'w');
  const note = await page.textContent('#side-note');
  check(/next/i.test(note) && await page.evaluate(() => window.zorvaPage.play.user) === 'b',
    `"You play" changed during the game says "${note}"`);

  // The user's time runs out with the engine left a bare king: a draw.
  await page.selectOption('#tc-kind', 'clock');
  await page.fill('#tc-minutes', '0.04');
  await page.fill('#tc-inc', '0');
  await pressOn(page, '#mode-analyse');
  await setFen(page, '7k/8/8/8/8/8/8/KQ6 w - - 0 1');
  await pressOn(page, '#play-from-here');
  await waitFor(page, () => !document.getElementById('play-panel').hidden, null, 5, 'Play from here did not open Play');
  await clickMove(page, { from: 'a1', to: 'a2' }, 'white');
  await waitFor(page, () => window.zorvaPage.play.over, null, 20, 'the game did not end on time');
  const status = await page.textContent('#status');
  check(/draw/i.test(status) && !/lost/i.test(status), `a flag against a bare king: "${status}"`);
}

// ---------------------------------------------------------------- promotion
// The piece picker: on the board over the file, with the pieces' images;
// Escape closes it and leaves the pawn; a new position closes it.
async function promotion(page) {
  const fen = '8/P7/8/8/8/8/8/k6K w - - 0 1';
  const picker = () => page.evaluate(() => {
    const el = document.getElementById('promotion');
    const board = document.querySelector('#board cg-board').getBoundingClientRect();
    const buttons = [...el.querySelectorAll('button[data-piece]')];
    const box = (e) => e.getBoundingClientRect();
    return {
      open: !el.hidden && buttons.length > 0 && box(buttons[0]).width > 0,
      pieces: buttons.map((b) => b.dataset.piece).sort().join(''),
      images: buttons.every((b) => [b, ...b.querySelectorAll('*')].some((x) => getComputedStyle(x).backgroundImage.startsWith('url('))),
      onBoard: buttons.every((b) => { const r = box(b); return r.left >= board.left - 1 && r.right <= board.left + board.width / 8 + 1 && r.top >= board.top - 1 && r.bottom <= board.bottom + 1; }),
    };
  });
  await pressOn(page, '#mode-analyse');
  await setFen(page, fen);
  await dragMove(page, { from: 'a7', to: 'a8' }, 'white');
  await waitFor(page, () => !document.getElementById('promotion').hidden, null, 5, 'no piece picker after a7-a8');
  let p = await picker();
  check(p.pieces === 'bnqr' && p.images, `the picker has ${p.pieces}, images: ${p.images}`);
  check(p.onBoard, 'the picker is not on the board over the a-file');
  await page.keyboard.press('Escape');
  p = await picker();
  check(!p.open, 'Escape did not close the picker');
  check(await an(page) === fen, 'Escape changed the position');
  await dragMove(page, { from: 'a7', to: 'a8' }, 'white');
  await waitFor(page, () => !document.getElementById('promotion').hidden, null, 5, 'no picker the second time');
  await pressOn(page, '#start-position');
  check(!(await picker()).open, 'the picker stays open after Start position');
  await setFen(page, fen);
  await dragMove(page, { from: 'a7', to: 'a8' }, 'white');
  await waitFor(page, () => !document.getElementById('promotion').hidden, null, 5, 'no picker the third time');
  await pressOn(page, '#promotion button[data-piece="n"]');
  check(await an(page) === fenAfter(['a8=N'], fen), 'the knight chosen was not played');
}

// ---------------------------------------------------------------- persist
// Reload keeps the game, the tab and the FEN being typed; a link opens the
// same game or position in a browser that has never seen the page.
async function persist(page, env) {
  await depthOne(page);
  for (let i = 0; i < 3; i++) await userAndEngine(page, (m) => m[m.length >> 1]);
  const game = await page.evaluate(() => window.zorvaPage.play.game.history());
  check(game.length === 6, `${game.length} plies after three moves each`);
  await page.reload();
  await ready(page);
  const back = await page.evaluate(() => window.zorvaPage.play.game.history());
  check(back.join(' ') === game.join(' '), `after a reload the game is "${back.join(' ')}", not "${game.join(' ')}"`);
  check(!(await page.isHidden('#play-panel')), 'after a reload Play is not shown');

  const link = page.url();
  const other = await env.open({ link });
  const opened = await other.evaluate(() => window.zorvaPage.play.game.history().join(' '));
  check(opened === game.join(' '), `the game's link ${link} opens "${opened}"`);
  await other.context().close();

  await pressOn(page, '#mode-analyse');
  const typed = '8/8/8/4k3/8/8/4K3/8 w - - 0 1';
  await page.fill('#fen', typed);
  await page.reload();
  await ready(page);
  check(!(await page.isHidden('#analyse-panel')), 'after a reload Analyse is not shown');
  check(await page.inputValue('#fen') === typed, 'the FEN typed is lost on reload');

  const kiwi = 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1';
  await setFen(page, kiwi);
  await analysisMoves(page, ['Qxf6', 'Qxf6']);
  const want = fenAfter(['Qxf6', 'Qxf6'], kiwi);
  check(link !== page.url(), 'the address did not follow the position');
  const shared = await env.open({ link: page.url() });
  check(await shared.evaluate(() => window.zorvaPage.an.game.fen()) === want, 'the shared link does not open the position');
  check(!(await shared.isHidden('#analyse-panel')), 'the shared link does not open Analyse');
}

// ---------------------------------------------------------------- hash
// A new Hash size during an analysis is applied at once (the analysis goes
// on with it); during the engine's move in a game it is said to wait.
async function hash(page) {
  await pressOn(page, '#mode-analyse');
  await pressOn(page, '#analyse');
  await waitReport(page, new Chess().fen(), 4);
  const from = (await transcript(page)).length;
  await page.selectOption('#hash', '64');
  await waitFor(page, (n) => {
    const out = window.zorvaPage.transcript.slice(n).filter((e) => e.dir === 'out').map((e) => e.text);
    const set = out.indexOf('setoption name Hash value 64');
    return set >= 0 && out.indexOf('go infinite', set) > set;
  }, from, 5, 'the Hash change was not applied during the analysis');
  check(!(await page.isDisabled('#stop')), 'the analysis did not go on after the Hash change');
  await waitReport(page, new Chess().fen(), 3);
  await stopSearch(page);

  await pressOn(page, '#mode-play');
  await page.selectOption('#tc-kind', 'movetime');
  await page.fill('#tc-seconds', '3');
  await page.selectOption('#side', 'b');
  const asked = (await transcript(page)).length;
  await pressOn(page, '#new-game');
  await waitFor(page, (n) => window.zorvaPage.transcript.slice(n).some((e) => e.text === 'go movetime 3000'), asked, 10,
    'the engine was not asked for its move');
  await page.selectOption('#hash', '1');
  const note = await page.textContent('#hash-note');
  check(!(await page.isHidden('#hash-note')) && /1 MB/.test(note), `no word that Hash 1 MB waits: "${note}"`);
  await waitFor(page, () => document.getElementById('hash-note').hidden, null, 10, 'the Hash note stays after the move');
  check((await sent(page)).includes('setoption name Hash value 1'), 'Hash 1 was never sent');
}

// ---------------------------------------------------------------- castling
// Castling rights with no rook for them are dropped, said, and not sent.
async function castling(page) {
  await pressOn(page, '#mode-analyse');
  await setFen(page, 'r3k2r/pppppppp/8/8/8/8/PPPPPPPP/4K3 w KQkq - 0 1');
  const msg = await page.textContent('#fen-message');
  check(/KQ/.test(msg) && /dropped/i.test(msg), `no word of the dropped rights: "${msg}"`);
  const from = (await transcript(page)).length;
  await pressOn(page, '#analyse');
  await waitReport(page, 'r3k2r/pppppppp/8/8/8/8/PPPPPPPP/4K3 w kq - 0 1', 2);
  const pos = (await sent(page, from)).find((t) => t.startsWith('position'));
  check(pos === 'position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/4K3 w kq - 0 1', `the engine got "${pos}"`);
  await stopSearch(page);
}

// ---------------------------------------------------------------- extras
// The evaluation bar from White's side with mates as such; sounds and their
// toggle, kept over a reload; Copy FEN.
async function extras(page) {
  await pressOn(page, '#mode-analyse');
  for (const [fen, text, share] of [['k7/8/1K6/8/8/8/8/6Q1 w - - 0 1', '#1', 100], ['K7/8/1k6/8/8/8/8/6q1 b - - 0 1', '#-1', 0]]) {
    await setFen(page, fen);
    await pressOn(page, '#analyse');
    await waitReport(page, fen, 1);   // a mate found ends the search
    const bar = await page.evaluate(() => {
      const el = document.getElementById('eval-bar');
      const white = el.querySelector('.white');
      return { visible: !el.hidden && el.getBoundingClientRect().height > 100, text: el.textContent.trim(),
        share: Math.round(100 * parseFloat(white.style.height) / 100) };
    });
    check(bar.visible && bar.text === text && bar.share === share, `the bar for ${fen}: ${JSON.stringify(bar)}`);
    if (!(await page.isDisabled('#stop'))) await stopSearch(page);
  }

  const sounds = () => page.evaluate(() => window.zorvaPage.sounds.join(' '));
  await setFen(page, '4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1');
  await analysisMoves(page, ['exd5', 'Ke7', 'd6+']);
  check(await sounds() === 'capture move check', `sounds "${await sounds()}" for a capture, a move, a check`);
  await pressOn(page, '#sound');
  await analysisMoves(page, ['Kxd6']);
  check(await sounds() === 'capture move check', 'a sound with the sound off');
  await page.reload();
  await ready(page);
  check(!(await page.isChecked('#sound')), 'the sound toggle is not kept');

  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await pressOn(page, '#copy-fen');
  await waitFor(page, () => document.getElementById('copy-note').textContent !== '', null, 5, 'Copy FEN said nothing');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  check(copied === await an(page), `Copy FEN copied "${copied}"`);
}

// name: [served with the isolation headers, run, page options].
export const PAGE_CASES = {
  layout: [true, layout],
  moves: [true, moves],
  'analysis-end': [true, analysisEnd],
  rows: [true, rows],
  clock: [true, clock],
  promotion: [true, promotion],
  persist: [true, persist],
  hash: [true, hash],
  castling: [true, castling],
  extras: [true, extras],
};
