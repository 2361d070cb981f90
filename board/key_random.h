// The random numbers behind the Zobrist piece keys.
#pragma once
#include <cstdint>

// The next number of the build's key sequence: the C library's unseeded rand(), except in
// the WebAssembly build, whose C library draws other numbers: there glibc's own sequence, so
// that its keys and searches are the Linux programs'. (Windows keeps its runtime's 15-bit rand.)
int key_random();

// glibc's rand() generator: additive feedback over 31 words, r[i] = r[i-31] + r[i-3],
// each number the new word shifted right by one.
struct Glibc_Random {
  uint32_t words[31];
  int front, rear;
};
// The state rand() has before any srand(), as after srand(1).
Glibc_Random glibc_random_unseeded();
int glibc_random_next(Glibc_Random& state);
