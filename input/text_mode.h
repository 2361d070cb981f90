// Standard input as the Windows C runtime's text mode gives it, which is what the Windows
// program reads: CR LF becomes LF, any other CR stays, and a Ctrl-Z byte ends the input.
// Platform-free, so the translation is tested on every build.
#pragma once
#include <cstddef>

struct Text_Mode_State {
  // The last raw block ended in a CR: the byte after it decides whether it stays.
  bool cr_held;
  // A Ctrl-Z came: end of input from then on.
  bool ended;
};

// read_input_block over `read_raw` (which has the same contract), translated. A held CR
// counts as data not yet read. `capacity` is at least 2.
long text_mode_read(Text_Mode_State& state, char* buf, size_t capacity, long (*read_raw)(char*, size_t));
