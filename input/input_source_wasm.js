// The WebAssembly build's standard input (input/input_source_wasm.cpp): the worker gives the
// module an input object, Module.zorvaInput (web/engine/worker.js), over the page's lines.
mergeInto(LibraryManager.library, {
  zorva_input_available__sig: 'i',
  zorva_input_available: function() {
#if ASYNCIFY
    // Lines posted during a search arrive only while the worker is back in its event loop.
    return Asyncify.handleSleep(function(wakeUp) {
      Module['zorvaInput'].afterEvents(function() { wakeUp(Module['zorvaInput'].available() ? 1 : 0); });
    });
#else
    return Module['zorvaInput'].available() ? 1 : 0;
#endif
  },

  zorva_read_input__sig: 'iii',
  zorva_read_input: function(buf, capacity) {
#if ASYNCIFY
    return Asyncify.handleSleep(function(wakeUp) {
      Module['zorvaInput'].whenAvailable(function() { wakeUp(Module['zorvaInput'].read(HEAPU8, buf, capacity)); });
    });
#else
    return Module['zorvaInput'].read(HEAPU8, buf, capacity);
#endif
  },
});
