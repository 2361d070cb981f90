// The review and PGN, played as a user would: a game imported, reviewed,
// read back as PGN. Cases as in page.mjs.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { Chess, check, waitFor, press, pressOn, transcript, gameOf, ready, clickMove } from './harness.mjs';

// A quiet game where Black hangs the queen: 8... Qg4?? 9. hxg4. The engine's
// own scores (about +0.2 before it, +10 after, at depth 8) make it the one
// blunder.
const BLUNDER_PGN = `[Event "Club evening"]
[Site "Here"]
[Date "2026.12.30"]
[Round "3"]
[White "Ann \\"the rook\\" Smith"]
[Black "Bo"]
[Result "*"]
[TimeControl "600+5"]

1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. d3 Be7 5. Nc3 d6 6. h3 O-O 7. O-O Qd7
8. a3 Qg4 9. hxg4 Nxg4 *
`;
const BLUNDER_PLY = 16;

const anState = (page) => page.evaluate(() => {
  const an = window.zorvaPage.state.an;
  return { moves: an.line.moves.join(' '), ply: an.ply, fen: document.getElementById('board').dataset.fen };
});
const marks = (page) => page.evaluate(() => [...document.querySelectorAll('#moves .mark')]
  .map((m) => ({ ply: Number(m.closest('[data-ply]').dataset.ply), text: m.textContent, cls: m.className })));

async function importText(page, text) {
  if (await page.isHidden('#pgn-box')) await pressOn(page, '#import-pgn');
  await page.fill('#pgn-text', text);
  await pressOn(page, '#pgn-read');
}

// Review: a PGN with a known blunder imported, reviewed by the engine; the
// mark, the better move (the engine's own bestmove there) with its arrow,
// one graph point per position, the PGN out with its tags and [%eval]s,
// a bad PGN refused with nothing lost, the review kept over a reload.
async function review(page) {
  const origin = new URL(page.url()).origin;
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  await importText(page, BLUNDER_PGN);
  // chess.js reads no escaped quote in a tag.
  const unescaped = (pgn) => pgn.replace(/\\"/g, "'");
  const want = new Chess();
  want.loadPgn(unescaped(BLUNDER_PGN));
  const moves = want.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
  await waitFor(page, (m) => window.zorvaPage.state.mode === 'analyse' && window.zorvaPage.state.an.line.moves.join(' ') === m,
    moves.join(' '), 5, 'the imported game is not the analysis line');

  // A deep review ends when Play takes the engine back for the move it owes
  // (the user's e4 made, the engine's answer cut short by the tab), and that
  // search is left alone.
  await pressOn(page, '#mode-play');
  await page.selectOption('#tc-kind', 'movetime');
  await page.fill('#tc-seconds', '0.5');
  await pressOn(page, '#new-game');
  await clickMove(page, { from: 'e2', to: 'e4' }, 'white');
  await pressOn(page, '#mode-analyse');
  await page.selectOption('#review-budget', 'depth 14');
  await pressOn(page, '#review');
  await waitFor(page, () => window.zorvaPage.state.review.done >= 1, null, 30, 'no progress in the review');
  await pressOn(page, '#mode-play');
  await waitFor(page, () => window.zorvaPage.play.game.history().length === 2, null, 20,
    'no engine move in Play after a review was under way');
  await pressOn(page, '#mode-analyse');
  check((await page.textContent('#review-status')).startsWith('Review stopped') && !(await page.isDisabled('#review')),
    'the review did not end when Play took the engine');

  // ... and at once by Cancel, which stops its search and asks nothing more.
  await pressOn(page, '#review');
  await page.waitForSelector('#review-progress:visible', { timeout: 5000 });
  await waitFor(page, () => window.zorvaPage.state.review.done >= 1, null, 30, 'no progress in the review');
  const sentBefore = (await transcript(page)).length;
  await pressOn(page, '#review-cancel');
  await waitFor(page, () => document.getElementById('review-status').textContent.startsWith('Review stopped') &&
    window.zorvaPage.link.state === 'idle', null, 10, 'Cancel did not end the review and its search');
  const afterCancel = (await transcript(page)).slice(sentBefore).filter((e) => e.dir === 'out').map((e) => e.text);
  check(afterCancel.length === 1 && afterCancel[0] === 'stop', `after Cancel the page wrote ${JSON.stringify(afterCancel)}, not a stop alone`);
  check(await page.isHidden('#review-progress'), 'the progress bar stays after Cancel');

  await page.selectOption('#review-budget', 'depth 8');
  const t0 = Date.now();
  await pressOn(page, '#review');
  await waitFor(page, () => document.getElementById('review-status').textContent.startsWith('Reviewed'), null, 60,
    'the review did not finish');
  console.log(`review of ${moves.length + 1} positions at depth 8: ${Date.now() - t0} ms`);

  const got = await marks(page);
  const blunders = got.filter((m) => m.cls.includes('blunder'));
  check(blunders.length === 1 && blunders[0].ply === BLUNDER_PLY && blunders[0].text === '??',
    `blunder marks ${JSON.stringify(blunders)}, want one "??" on 8... Qg4 (ply ${BLUNDER_PLY})`);

  // The better move: the engine's bestmove where Qg4 was played, from the
  // page's own transcript, drawn as an arrow when the move is chosen.
  const before = 'position startpos moves ' + moves.slice(0, BLUNDER_PLY - 1).join(' ');
  const entries = await transcript(page);
  const at = entries.findLastIndex((e) => e.dir === 'out' && e.text === before);
  const bestLine = entries.slice(at).find((e) => e.dir === 'in' && e.text.startsWith('bestmove'));
  check(at >= 0 && bestLine, `the review did not search "${before}"`);
  const best = bestLine.text.split(/\s+/)[1];
  await pressOn(page, `#moves [data-ply="${BLUNDER_PLY}"]`);
  await waitFor(page, (b) => document.getElementById('review-move').dataset.best === b, best, 5,
    `the better move shown is not the engine's ${best}`);
  const note = await page.textContent('#review-move');
  const san = new Chess(gameOf(before).fen()).move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] }).san;
  check(note.includes('blunder') && note.includes('8... ' + san), `the note says "${note}"`);
  const shapes = await page.evaluate(() => ({
    auto: window.zorvaPage.board.state.drawable.autoShapes.map((s) => s.orig + s.dest),
    drawn: document.querySelectorAll('#board svg.cg-shapes line').length,
  }));
  check(shapes.auto.includes(best.slice(0, 4)) && shapes.drawn > 0, `no arrow for ${best}: ${JSON.stringify(shapes)}`);

  // The graph: a point per position; a click on one shows that position.
  const points = await page.$$eval('#eval-graph circle.point', (c) => c.map((e) => Number(e.dataset.index)));
  check(points.length === moves.length + 1 && points.every((p, i) => p === i), `graph points ${JSON.stringify(points)}`);
  const point = page.locator('#eval-graph circle.point[data-index="5"]');
  await point.scrollIntoViewIfNeeded();
  const box = await point.boundingBox();
  await press(page, box.x + box.width / 2, box.y + box.height / 2);
  await waitFor(page, () => window.zorvaPage.state.an.ply === 5, null, 5, 'a click on point 5 did not show ply 5');
  check((await anState(page)).fen === gameOf('position startpos moves ' + moves.slice(0, 5).join(' ')).fen(),
    'the board does not show the position after 3. Bc4');

  // Copy and Download: the tags and an [%eval] for every position.
  await pressOn(page, '#copy-pgn');
  await waitFor(page, () => document.getElementById('copy-note').textContent === 'PGN copied.', null, 5, 'no copy');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const [download] = await Promise.all([page.waitForEvent('download'), pressOn(page, '#download-pgn')]);
  const saved = readFileSync(await download.path(), 'utf8');
  check(saved === copied, 'the downloaded PGN is not the copied one');
  for (const tag of ['[Event "Club evening"]', '[Site "Here"]', '[Date "2026.12.30"]', '[Round "3"]',
    '[White "Ann \\"the rook\\" Smith"]', '[Black "Bo"]', '[Result "*"]', '[TimeControl "600+5"]']) {
    check(copied.includes(tag + '\n'), `the PGN lacks ${tag}:\n${copied}`);
  }
  const evals = [...copied.matchAll(/\{ \[%eval (-?\d+\.\d\d|#-?\d+)\] \}/g)].map((m) => m[1]);
  check(evals.length === moves.length + 1, `${evals.length} eval comments for ${moves.length + 1} positions:\n${copied}`);
  check(Number(evals[BLUNDER_PLY]) > 3 && Math.abs(Number(evals[BLUNDER_PLY - 1])) < 1.5,
    `evals around the blunder: ${evals[BLUNDER_PLY - 1]} then ${evals[BLUNDER_PLY]}`);
  check(copied.includes('8... Qg4 { [%eval'), 'the eval does not follow 8... Qg4');
  const back = new Chess();
  back.loadPgn(unescaped(copied));
  check(back.history().join(' ') === want.history().join(' '), 'the PGN does not read back as the game');

  // A bad PGN: a message, and the game and its review stay.
  const kept = await anState(page);
  await importText(page, '1. e4 e5 2. Nf3 Nc6 3. Ke3 *');
  const msg = await page.textContent('#pgn-message');
  check(/not a valid PGN.*"Ke3" at move 3\./i.test(msg) && /nothing was changed/i.test(msg), `message "${msg}"`);
  check(JSON.stringify(await anState(page)) === JSON.stringify(kept), 'the bad PGN changed the analysis');
  check((await marks(page)).length === got.length, 'the bad PGN lost the review');

  // Reload: the review is kept with the game.
  await page.reload();
  await ready(page);
  const again = await marks(page);
  check(JSON.stringify(again) === JSON.stringify(got), `marks after reload ${JSON.stringify(again)}`);
  check((await page.$$('#eval-graph circle.point')).length === moves.length + 1, 'the graph after reload');

  // The PGN written, read back from a file: its [%eval]s give the graph and
  // the blunder's mark with no review.
  await page.setInputFiles('#pgn-file', { name: 'game.pgn', mimeType: 'application/x-chess-pgn', buffer: Buffer.from(saved) });
  await waitFor(page, () => document.getElementById('pgn-message').textContent.startsWith('Imported'), null, 5,
    'the file was not imported');
  check((await anState(page)).moves === moves.join(' '), 'the file did not give the game');
  const fromFile = (await marks(page)).filter((m) => m.cls.includes('blunder')).map((m) => m.ply);
  check(fromFile.join() === String(BLUNDER_PLY), `blunder marks from the file's evals at ${fromFile}`);
  check((await page.$$('#eval-graph circle.point')).length === moves.length + 1, 'the graph from the file\'s evals');

  // A game won in Play from a set-up position: Review the game takes it to
  // Analyse and reviews it; its PGN has the game's tags, FEN and SetUp.
  const mateFen = 'k7/8/1K6/8/8/8/8/6Q1 w - - 0 1';
  await page.fill('#fen', mateFen);
  await pressOn(page, '#set-fen');
  await pressOn(page, '#play-from-here');
  await clickMove(page, { from: 'g1', to: 'g8' }, 'white');
  await page.waitForSelector('#review-game:visible', { timeout: 5000 });
  await pressOn(page, '#review-game');
  await waitFor(page, () => window.zorvaPage.state.mode === 'analyse' &&
    document.getElementById('review-status').textContent.startsWith('Reviewed'), null, 30, 'Review the game did not review it');
  check((await page.$$('#eval-graph circle.point')).length === 2, 'the graph of a one-move game');
  await page.evaluate(() => { document.getElementById('copy-note').textContent = ''; });
  await pressOn(page, '#copy-pgn');
  await waitFor(page, () => document.getElementById('copy-note').textContent === 'PGN copied.', null, 5, 'no copy');
  const won = await page.evaluate(() => navigator.clipboard.readText());
  for (const want of ['[White "Player"]', '[Result "1-0"]', '[TimeControl "-"]', '[SetUp "1"]', `[FEN "${mateFen}"]`,
    '{ [%eval #1] } 1. Qg8# 1-0']) check(won.includes(want), `the won game's PGN lacks ${want}:\n${won}`);
}

// Review time of a 40-move game at depth 10 (a measurement, not a test).
const FORTY_MOVES = '1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 4. Bd2 O-O 5. a3 Bxc3 6. Bxc3 d6 7. Nf3 Nc6 8. e3 Ne4 ' +
  '9. Bd3 Nxc3 10. bxc3 Qf6 11. Be4 Ne7 12. O-O a5 13. Qc2 Qh6 14. Rfb1 c6 15. a4 Rd8 16. Rb6 Qh5 ' +
  '17. Rd1 Ra7 18. Rdb1 Rd7 19. Nd2 e5 20. Bf3 Qf5 21. Qxf5 Nxf5 22. Bg4 Rc7 23. c5 exd4 24. cxd4 d5 ' +
  '25. Be2 Be6 26. Nf3 Ne7 27. Ne5 Bf5 28. Rd1 Ng6 29. Bd3 Nxe5 30. Bxf5 Nc4 31. Bd3 Ra8 32. Bxc4 dxc4 ' +
  '33. Rc1 Re7 34. h4 Re4 35. g3 Re7 36. Rxc4 Rd8 37. Rc3 Rd5 38. f4 Rd8 39. Kg2 Rd5 40. Kf3 Rdd7 *';

async function reviewTime(page) {
  await importText(page, FORTY_MOVES);
  await page.selectOption('#review-budget', 'depth 10');
  const t0 = Date.now();
  await pressOn(page, '#review');
  await waitFor(page, () => document.getElementById('review-status').textContent.startsWith('Reviewed'), null, 600,
    'the review did not finish');
  console.log(`review of 81 positions at depth 10 (${await page.evaluate(() => window.zorvaPage.link.mode)} build): ` +
    `${((Date.now() - t0) / 1000).toFixed(1)} s; ${await page.textContent('#review-summary')}`);
}

// Pictures of a review at desktop and phone size, for people (not a test):
// the blunder chosen, its better move drawn, the graph under the board.
async function reviewShots(page, env) {
  for (const [name, p] of [['review-desktop', page], ['review-phone', await env.open({ phone: true })]]) {
    await importText(p, BLUNDER_PGN);
    await p.selectOption('#review-budget', 'depth 10');
    await pressOn(p, '#review');
    await waitFor(p, () => document.getElementById('review-status').textContent.startsWith('Reviewed'), null, 60,
      'the review did not finish');
    await pressOn(p, `#moves [data-ply="${BLUNDER_PLY}"]`);
    await p.waitForTimeout(500);
    await p.evaluate(() => window.scrollTo(0, 0));
    await p.screenshot({ path: path.join(env.shots, name + '.png') });
    await p.screenshot({ path: path.join(env.shots, name + '-full.png'), fullPage: true });
  }
}

// name: [served with the isolation headers, run, page options].
export const REVIEW_CASES = {
  review: [true, review],
  'review-phone': [true, review, { phone: true }],
  'review-time-isolated': [true, reviewTime],
  'review-time-asyncify': [false, reviewTime],
  'review-shots': [true, reviewShots, { width: 1280, height: 800 }],
};
