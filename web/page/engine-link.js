// The page's side of the engine: one command at a time. While a search runs
// only "stop" is written; a new search or option waits for the bestmove. An
// engine that ends is started again and the search it owed is asked again;
// one that keeps ending before it has worked is tried a few times, each after
// a longer pause, and then left failed until retry(). An engine that ends on
// a Hash size (the table could not be allocated) gets half of it.
import { createEngine } from './engine/client.js';
import { parseBestmove } from './uci-text.js';

const RETRIES = 4;            // starts after the first, before the link gives up
const FIRST_PAUSE_MS = 250;   // doubled at each retry
const MIN_HASH_MB = 1;

export function createLink({ onLine, onSent, onState, onExit, onFailed = () => {}, onHashLowered = () => {} }) {
  let engine = null;
  let mode = '';
  let state = 'off';      // off, starting, idle, searching, failed
  let stopSent = false;
  let current = null;     // the running search: { position, go, onInfo, onBestmove, cancelled }
  let next = null;        // the one search waiting for the current one to end
  let setup = [];         // option lines waiting for the engine to be idle
  let hashMb = MIN_HASH_MB;
  let hashAsked = MIN_HASH_MB;  // the size setHash was given, before any lowering
  let unconfirmed = 0;    // isready written after Hash lines, their readyok not yet read
  let failures = 0;       // ends in a row before the engine did any work
  let pause = null;       // the timer of the next start

  const link = {
    get mode() { return mode; },
    get state() { return state; },
    get hashMb() { return hashMb; },
  };

  function write(text) {
    onSent(text);
    engine.send(text);
  }

  function setState(s) {
    state = s;
    onState(link);
  }

  function pump() {
    if (state !== 'idle') return;
    let hash = false;
    while (setup.length) {
      const line = setup.shift();
      hash = hash || line.startsWith('setoption name Hash');
      write(line);
    }
    if (hash) {
      // Its readyok tells that the table was allocated; the engine ends if not.
      unconfirmed++;
      write('isready');
      return;
    }
    if (next) {
      current = next;
      next = null;
      stopSent = false;
      write(current.position);
      write(current.go);
      setState('searching');
    }
  }

  function received(text) {
    onLine(text);
    const word = text.trim();
    if (state === 'starting') {
      if (word === 'uciok') {
        setState('idle');
        pump();
      }
      return;
    }
    if (word === 'readyok' && unconfirmed > 0) {
      unconfirmed--;
      if (!unconfirmed && !next && !current) failures = 0;
      pump();
      return;
    }
    if (state !== 'searching') return;
    const best = parseBestmove(text);
    if (best !== null) {
      const done = current;
      current = null;
      failures = 0;
      setState('idle');
      if (!done.cancelled) done.onBestmove(best);
      pump();
    } else if (!current.cancelled && text.startsWith('info')) {
      current.onInfo(text);
    }
  }

  // The search the ended engine owed waits for the next one.
  function keepOwed() {
    const owed = current && !current.cancelled ? current : null;
    current = null;
    if (owed && !next) next = owed;
  }

  function ended(reason) {
    engine = null;
    keepOwed();
    const lowered = unconfirmed > 0 && hashMb > MIN_HASH_MB;
    unconfirmed = 0;
    setState('off');
    onExit(reason);
    if (lowered) {
      hashMb = Math.max(MIN_HASH_MB, Math.floor(hashMb / 2));
      onHashLowered(hashAsked, hashMb);
      start();
      return;
    }
    failures++;
    if (failures > RETRIES) {
      setState('failed');
      onFailed(reason);
      return;
    }
    pause = setTimeout(() => { pause = null; start(); }, FIRST_PAUSE_MS * 2 ** (failures - 1));
  }

  function start() {
    clearTimeout(pause);
    pause = null;
    engine = createEngine({ base: new URL('./engine/', import.meta.url), onLine: received, onExit: ended });
    mode = engine.mode;
    setup = ['setoption name Hash value ' + hashMb, ...setup.filter((l) => !l.startsWith('setoption name Hash'))];
    unconfirmed = 0;
    setState('starting');
    write('uci');
  }

  // Searches POSITION with GO once the engine is free; an earlier request
  // still waiting is dropped, a running one is stopped and its answer ignored.
  link.search = (position, go, { onInfo = () => {}, onBestmove = () => {} } = {}) => {
    link.cancel();
    next = { position, go, onInfo, onBestmove, cancelled: false };
    pump();
  };

  // Drops every search, running or waiting, without its answer.
  link.cancel = () => {
    next = null;
    if (current) {
      current.cancelled = true;
      link.stop();
    }
  };

  // Ends the running search early; its bestmove is still delivered.
  link.stop = () => {
    if (state === 'searching' && !stopSent) {
      stopSent = true;
      write('stop');
    }
  };

  link.setHash = (mb) => {
    hashMb = hashAsked = mb;
    setup = setup.filter((l) => !l.startsWith('setoption name Hash'));
    setup.push('setoption name Hash value ' + mb);
    pump();
  };

  link.newGame = () => {
    if (!setup.includes('ucinewgame')) setup.push('ucinewgame');
    pump();
  };

  // A fresh engine by hand, with a fresh count of tries; the search it owed
  // is asked again.
  link.restart = () => {
    if (engine) engine.terminate();
    engine = null;
    keepOwed();
    failures = 0;
    start();
  };

  // After the link gave up: the same as restart().
  link.retry = () => link.restart();

  link.busy = () => state === 'searching' && current && !current.cancelled;

  // A line straight to the engine, past the queue (for the console and tests).
  link.sendRaw = (text) => { if (engine) write(text); };

  start();
  return link;
}
