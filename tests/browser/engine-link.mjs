// Browser cases of an engine that cannot run: its files do not load, or its
// Hash table does not fit. Each opens its own pages, in a context where no
// service worker stands between the page and the routes that make the fault.
import { Chess, check, openPage, ready, waitFor, transcript, waitReport, stopSearch } from './harness.mjs';

// The engine's files cannot be loaded: the link tries a few times, each after
// a longer pause, then says so and offers Retry, which works once they load.
async function engineFails({ browser, server, errors, pages }) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  let broken = true;
  const starts = [];
  await context.route('**/engine/zorva*.js', (route) => {
    starts.push(Date.now());
    return broken ? route.fulfill({ status: 404, body: 'gone' }) : route.continue();
  });
  const t0 = Date.now();
  const page = await openPage(browser, server.isolated, errors, { context, wait: false });
  pages.push(page);
  await waitFor(page, () => document.getElementById('engine-state').textContent === 'failed', null, 20,
    'the link never gave up');
  const seconds = (Date.now() - t0) / 1000;
  const given = starts.length;
  await page.waitForTimeout(1500);
  console.log(`load failure: ${given} starts in ${seconds.toFixed(1)} s, then ${starts.length - given} more in 1.5 s`);
  check(starts.length === given, `${starts.length - given} starts after the link gave up`);
  check(given >= 2 && given <= 8, `${given} starts before the link gave up`);
  const pauses = starts.slice(1).map((t, i) => t - starts[i]);
  // Each at least 150 ms longer than the one before: more than a busy machine's jitter.
  check(pauses[0] >= 150 && pauses.every((p, i) => i === 0 || p >= pauses[i - 1] + 150),
    `the pauses between starts do not grow: ${pauses.join(' ')} ms`);
  const shown = await page.evaluate(() => ({ box: !document.getElementById('engine-status').hidden,
    text: document.getElementById('engine-status-text').textContent,
    retry: !document.getElementById('engine-retry').hidden }));
  check(shown.box && /could not be started/.test(shown.text) && shown.retry,
    `no failure message with a Retry button: ${JSON.stringify(shown)}`);
  // The 404s and the worker's failed loads are what this case makes.
  errors.splice(0, errors.length, ...errors.filter((e) => !/404|importScripts|failed to load|NetworkError/i.test(e)));

  broken = false;
  await page.click('#engine-retry');
  await ready(page);
  check(await page.isHidden('#engine-status'), 'the failure message stays after the engine came up');
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 3);
  await stopSearch(page);
}

// The chosen Hash cannot be allocated (the engine's memory capped at 100 MB,
// as on a small phone): the link halves it until the table fits and says so.
async function hashTooBig({ browser, server, errors, pages }) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const CAP_MB = 100;
  let starts = 0;
  await context.route('**/engine/worker.js', async (route) => {
    starts++;
    const response = await route.fetch();
    const cap = `{ const grow = WebAssembly.Memory.prototype.grow;
      WebAssembly.Memory.prototype.grow = function (pages) {
        if (this.buffer.byteLength + pages * 65536 > ${CAP_MB} * 1048576) throw new RangeError('capped');
        return grow.call(this, pages);
      }; }\n`;
    await route.fulfill({ response, body: cap + await response.text() });
  });
  const page = await openPage(browser, server.isolated, errors, { context });
  pages.push(page);
  await page.selectOption('#hash', '256');
  // Settled: an engine that took its last Hash line (readyok after it), and the page showing it.
  await waitFor(page, () => {
    const t = window.zorvaPage.transcript;
    const last = t.findLastIndex((e) => e.dir === 'out' && e.text.startsWith('setoption name Hash'));
    return t.slice(last).some((e) => e.dir === 'in' && e.text.trim() === 'readyok') &&
      !t.slice(last).some((e) => e.dir === 'exit') &&
      document.getElementById('engine-status').dataset.kind === 'hash' &&
      document.getElementById('engine-state').textContent === 'ready';
  }, null, 30, 'no Hash step-down the engine took');
  const got = await page.evaluate(() => ({ text: document.getElementById('engine-status-text').textContent,
    menu: document.getElementById('hash').value, link: window.zorvaPage.link.hashMb }));
  console.log(`allocation failure: ${starts} starts; "${got.text}"`);
  check(/256 MB/.test(got.text) && /64 MB/.test(got.text), `the message is "${got.text}"`);
  check(got.menu === '64' && got.link === 64, `the menu shows ${got.menu}, the link has ${got.link}`);
  check(starts === 3, `${starts} starts for 16, 256, 128 and 64 MB`);
  const sent = (await transcript(page)).filter((e) => e.dir === 'out' && e.text.startsWith('setoption name Hash'));
  check(sent.at(-1).text.endsWith(' 64'), `the last Hash sent is "${sent.at(-1).text}"`);
  await page.waitForTimeout(1000);
  check(starts === 3, `the engine was started again (${starts} starts)`);
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 4);
  await stopSearch(page);
}

export const ENGINE_LINK_CASES = {
  'engine-fails': { own: engineFails },
  'hash-too-big': { own: hashTooBig },
};
