// The page's side of the engine: one command at a time. While a search runs
// only "stop" is written; a new search or option waits for the bestmove. An
// engine that ends is started again and the search it owed is asked again.
import { createEngine } from './engine/client.js';
import { parseBestmove } from './uci-text.js';

export function createLink({ onLine, onSent, onState, onExit }) {
  const link = {
    engine: null,
    mode: '',
    state: 'off',      // off, starting, idle, searching
    stopSent: false,
    current: null,     // the running search: { position, go, onInfo, onBestmove, cancelled }
    next: null,        // the one search waiting for the current one to end
    setup: [],         // option lines waiting for the engine to be idle
    hashMb: 1,
  };

  function write(text) {
    onSent(text);
    link.engine.send(text);
  }

  function setState(state) {
    link.state = state;
    onState(link);
  }

  function pump() {
    if (link.state !== 'idle') return;
    while (link.setup.length) write(link.setup.shift());
    if (link.next) {
      link.current = link.next;
      link.next = null;
      link.stopSent = false;
      write(link.current.position);
      write(link.current.go);
      setState('searching');
    }
  }

  function received(text) {
    onLine(text);
    if (link.state === 'starting') {
      if (text.trim() === 'uciok') {
        setState('idle');
        pump();
      }
      return;
    }
    if (link.state !== 'searching') return;
    const best = parseBestmove(text);
    if (best !== null) {
      const done = link.current;
      link.current = null;
      setState('idle');
      if (!done.cancelled) done.onBestmove(best);
      pump();
    } else if (!link.current.cancelled && text.startsWith('info')) {
      link.current.onInfo(text);
    }
  }

  function start() {
    link.engine = createEngine({
      base: new URL('./engine/', import.meta.url),
      onLine: received,
      onExit: (reason) => {
        link.engine = null;
        const owed = link.current && !link.current.cancelled ? link.current : null;
        link.current = null;
        if (owed && !link.next) link.next = owed;
        setState('off');
        onExit(reason);
        start();
      },
    });
    link.mode = link.engine.mode;
    link.setup = ['setoption name Hash value ' + link.hashMb, ...link.setup.filter((l) => !l.startsWith('setoption name Hash'))];
    setState('starting');
    write('uci');
  }

  // Searches POSITION with GO once the engine is free; an earlier request
  // still waiting is dropped, a running one is stopped and its answer ignored.
  link.search = (position, go, { onInfo = () => {}, onBestmove = () => {} } = {}) => {
    link.cancel();
    link.next = { position, go, onInfo, onBestmove, cancelled: false };
    pump();
  };

  // Drops every search, running or waiting, without its answer.
  link.cancel = () => {
    link.next = null;
    if (link.current) {
      link.current.cancelled = true;
      link.stop();
    }
  };

  // Ends the running search early; its bestmove is still delivered.
  link.stop = () => {
    if (link.state === 'searching' && !link.stopSent) {
      link.stopSent = true;
      write('stop');
    }
  };

  link.setHash = (mb) => {
    link.hashMb = mb;
    link.setup = link.setup.filter((l) => !l.startsWith('setoption name Hash'));
    link.setup.push('setoption name Hash value ' + mb);
    pump();
  };

  link.newGame = () => {
    if (!link.setup.includes('ucinewgame')) link.setup.push('ucinewgame');
    pump();
  };

  // A fresh engine by hand; the search it owed is asked again.
  link.restart = () => {
    const owed = link.current && !link.current.cancelled ? link.current : null;
    if (link.engine) link.engine.terminate();
    link.engine = null;
    link.current = null;
    if (owed && !link.next) link.next = owed;
    start();
  };

  link.busy = () => link.state === 'searching' && link.current && !link.current.cancelled;

  start();
  return link;
}
