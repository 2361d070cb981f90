#include "input/text_mode.h"

namespace {
constexpr char CTRL_Z = 0x1a;
}

long text_mode_read(Text_Mode_State& state, char* buf, size_t capacity, long (*read_raw)(char*, size_t)) {
  if (state.ended) return 0;
  for (;;) {
    const size_t held = state.cr_held ? 1 : 0;
    long got = read_raw(buf + held, capacity - held);
    if (got <= 0) {
      // A CR at the end of the input stays; the next read meets the end again.
      if (!state.cr_held) return got;
      state.cr_held = false;
      buf[0] = '\r';
      return 1;
    }
    if (state.cr_held) buf[0] = '\r';
    state.cr_held = false;
    const size_t n = held + static_cast<size_t>(got);
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) {
      const char c = buf[i];
      if (c == CTRL_Z) {
        state.ended = true;
        break;
      }
      if (c == '\r') {
        if (i + 1 == n) {
          state.cr_held = true;
          break;
        }
        if (buf[i + 1] == '\n') continue;
      }
      buf[out++] = c;
    }
    if (out > 0 || state.ended) return static_cast<long>(out);
    // Nothing but a held CR: wait for the byte after it, as the runtime does.
  }
}
