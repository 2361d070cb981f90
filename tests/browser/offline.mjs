// Browser cases of the site kept by its service worker: offline use, the
// isolation headers it adds, a new release taking over. Each opens its own
// pages, in one context (one browser profile) per case.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Chess, check, checkBuild, clickMove, openPage, ready, serve, waitFor, waitReport, stopSearch } from './harness.mjs';

const KIWIPETE = 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1';

// Waits for the async FN to give true, failing with WHAT (waitForFunction
// takes a promise for true).
async function poll(fn, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (!await fn()) {
    if (Date.now() > end) throw new Error(`${what} (waited ${seconds} s)`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The service worker is active: every file of the site is in its cache.
const swReady = (page) => page.evaluate(() => navigator.serviceWorker.ready.then(() => true));

// After one visit the page loads, plays and analyses with no network; the
// browser finds it installable.
async function offline({ browser, server, errors, pages }) {
  const context = await browser.newContext();
  let t0 = Date.now();
  const page = await openPage(browser, server.isolated, errors, { context });
  pages.push(page);
  const first = Date.now() - t0;
  await swReady(page);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  // A browser context of a test is a private window, where nothing installs.
  const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  check(!blocking.length, 'not installable: ' + JSON.stringify(blocking));

  await context.setOffline(true);
  t0 = Date.now();
  await page.reload();
  await ready(page);
  const kept = Date.now() - t0;
  console.log(`load to ready: ${first} ms first, ${kept} ms from the offline copy`);
  const seen = errors.length;
  const net = await page.evaluate(() => fetch('not-kept.txt').then((r) => 'answered ' + r.status, () => 'no network'));
  check(net === 'no network', `the network ${net}`);
  await page.waitForTimeout(200);
  errors.splice(seen);  // the failed fetch just made
  await checkBuild(page, true);
  await clickMove(page, { from: 'e2', to: 'e4' }, 'white');
  await waitFor(page, () => window.zorvaPage.play.game.history().length >= 2, null, 30, 'no engine move offline');
  await page.click('#mode-analyse');
  await page.click('#analyse');
  await waitReport(page, new Chess().fen(), 4);
  await stopSearch(page);
}

// On a host that sends no isolation headers the first visit runs the
// Asyncify build; once the service worker is active it adds them, and a
// reload runs the shared-memory build.
async function isolatedBySw({ browser, server, errors, pages }) {
  const context = await browser.newContext();
  const page = await openPage(browser, server.plain, errors, { context });
  pages.push(page);
  await checkBuild(page, false);
  await swReady(page);
  await page.reload();
  await ready(page);
  await checkBuild(page, true);
  await page.click('#mode-analyse');
  await page.fill('#fen', KIWIPETE);
  await page.click('#set-fen');
  await page.click('#analyse');
  await waitReport(page, KIWIPETE, 4);
  await stopSearch(page);
}

// A new release (here: another page and another cache version in a copy of
// the site) replaces the kept one once no page uses the old, and its cache
// is the only one left.
async function newRelease({ browser, site, errors, pages }) {
  const context = await browser.newContext();
  const copy = mkdtempSync(path.join(tmpdir(), 'zorva-site-'));
  cpSync(site, copy, { recursive: true });
  const own = await serve(copy);
  try {
    const caches = (page) => page.evaluate(() => caches.keys());
    const marker = (page) => page.evaluate(() => document.querySelector('meta[name="release"]')?.content ?? '1');
    let page = await openPage(browser, own.isolated, errors, { context });
    pages.push(page);
    await swReady(page);
    const before = await caches(page);
    check(before.length === 1, `caches ${before}`);
    const worker = readFileSync(path.join(copy, 'sw.js'), 'utf8');
    const version = worker.match(/const VERSION = '([^']+)'/)[1];
    writeFileSync(path.join(copy, 'sw.js'), worker.replace(version, version + '-2'));
    const html = readFileSync(path.join(copy, 'index.html'), 'utf8');
    writeFileSync(path.join(copy, 'index.html'), html.replace('<head>', '<head>\n<meta name="release" content="2">'));
    await page.close();

    // The next visit still gets the kept page, and finds the new release.
    page = await openPage(browser, own.isolated, errors, { context });
    pages.push(page);
    check(await marker(page) === '1', 'the new page came before the old one was let go');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await poll(() => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)), 30,
      'the new release was not installed');
    await page.close();

    // The new one takes over once the browser has let the closed page go.
    for (let i = 0; ; i++) {
      await new Promise((resolve) => setTimeout(resolve, 300));
      page = await openPage(browser, own.isolated, errors, { context });
      pages.push(page);
      if (await marker(page) === '2') break;
      check(i < 10, 'the old release is still served');
      await page.close();
    }
    await poll(async () => (await caches(page)).length === 1, 10, 'the old cache was not deleted');
    const after = await caches(page);
    check(after[0] === 'zorva-' + version + '-2', `caches ${after}`);
  } finally {
    own.stop();
    rmSync(copy, { recursive: true, force: true });
  }
}

export const OFFLINE_CASES = {
  'offline': { own: offline },
  'isolated-by-sw': { own: isolatedBySw },
  'new-release': { own: newRelease },
};
