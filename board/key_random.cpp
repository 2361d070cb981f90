#include "board/key_random.h"

#include <cstdlib>

Glibc_Random glibc_random_unseeded() {
  Glibc_Random state{};
  // A Lehmer sequence from seed 1 fills the words, computed in 31 bits as glibc does (Schrage).
  int32_t word = 1;
  state.words[0] = 1;
  for (int i = 1; i < 31; ++i) {
    const int32_t hi = word / 127773, lo = word % 127773;
    word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    state.words[i] = static_cast<uint32_t>(word);
  }
  state.front = 3;
  state.rear = 0;
  // glibc discards the first ten rounds of the table.
  for (int i = 0; i < 310; ++i) glibc_random_next(state);
  return state;
}

int glibc_random_next(Glibc_Random& state) {
  const uint32_t sum = state.words[state.front] + state.words[state.rear];
  state.words[state.front] = sum;
  if (++state.front == 31) state.front = 0;
  if (++state.rear == 31) state.rear = 0;
  return static_cast<int>(sum >> 1);
}

#ifdef __EMSCRIPTEN__
int key_random() {
  static Glibc_Random state = glibc_random_unseeded();
  return glibc_random_next(state);
}
#else
int key_random() { return std::rand(); }
#endif
