// The WebAssembly build's standard input: the worker gives the module an input object
// (Module.zorvaInput, see web/engine/worker.js) that reads the page's lines.
mergeInto(LibraryManager.library, {
  // emscripten's select() calls every device ready; the engine only asks about its input.
  __syscall__newselect: function(nfds, readfds, writefds, exceptfds, timeout) {
    if (Module['zorvaInput'].available()) return 1;
    if (readfds) {
      HEAP32[readfds >> 2] = 0;
      HEAP32[(readfds + 4) >> 2] = 0;
    }
    return 0;
  },
});
