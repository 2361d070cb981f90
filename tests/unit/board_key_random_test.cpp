// The WebAssembly build's copy of glibc's rand(): its keys, and so its searches, hang on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/key_random.h"

TEST(GlibcRandom, DrawsGlibcsUnseededSequence) {
  Glibc_Random state = glibc_random_unseeded();
  // glibc's first unseeded numbers, known from any glibc program.
  EXPECT_EQ(glibc_random_next(state), 1804289383);
  EXPECT_EQ(glibc_random_next(state), 846930886);
  EXPECT_EQ(glibc_random_next(state), 1681692777);
#ifdef __GLIBC__
  // Far past the first rounds of the table, against the C library itself.
  std::srand(1);
  state = glibc_random_unseeded();
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(glibc_random_next(state), std::rand()) << "draw " << i;
#endif
}
