#if defined(__EMSCRIPTEN__)
#include "input/input_source.h"

// The page's lines, through the worker (input/input_source_wasm.js): the shared ring in the
// isolated build; posted lines in the Asyncify build, where both calls yield to the worker.
extern "C" int zorva_input_available();
extern "C" long zorva_read_input(char* buf, size_t capacity);

int input_available() { return zorva_input_available(); }

long read_input_block(char* buf, size_t capacity) { return zorva_read_input(buf, capacity); }
#endif
