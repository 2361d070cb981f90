/*
 * Makes hash table calls that end the process and compares what they leave on standard output.
 * Each operation runs in a death-test child whose output goes to a file; the parent expects exit
 * code 1, then reads and deletes that file. One test makes calls on a table that has no array, the
 * other an allocation under a tight address-space limit.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "hash/hash.h"

namespace {

// Test name and process id keep test processes running side by side from sharing a file.
std::string output_path() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "zorva_" + info->name() + "_" + std::to_string(getpid()) + ".out";
}

// Runs the operation in a child with stdout sent to a file; returns what it wrote.
std::string stdout_of_fatal(const std::function<void()>& operation) {
  const std::string path = output_path();
  // EXPECT_EXIT matches stderr only, so the child points descriptor 1 at the file before the
  // operation runs. An operation that returns instead of exiting fails the expectation.
  EXPECT_EXIT(
      {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        operation();
      },
      ::testing::ExitedWithCode(1), "");
  // Binary mode keeps the Windows-1251 bytes exact for the comparison.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

TEST(HashDeathTest, EveryProbeAndStoreWithoutATableEndsTheProgram) {
  Move_List list{};
  list.end_list = 1;
  list.moves[0] = pack_move(0, MOVE_QUIET, 12, 28, 1);
  struct {
    const char* line;
    std::function<void(Hash&)> call;
  } cases[] = {
      {"Hash::look_hash_move  p_hash_moves == NULL \n",
       [&](Hash& h) { h.look_hash_move(1, list); }},
      {"Hash::look_hash_score_white  p_hash_moves == NULL \n",
       [&](Hash& h) { h.look_hash_score_white(1, 1, 4, -10, 10); }},
      {"Hash::look_hash_score_black  p_hash_moves == NULL \n",
       [&](Hash& h) { h.look_hash_score_black(1, 1, 4, -10, 10); }},
      {"Hash::save_best_hash_move  p_hash_moves == NULL \n",
       [&](Hash& h) { h.save_best_hash_move(0, 1, list, 5, BOUND_EXACT, 1, 4); }},
      // The interior nodes' move probe reports as the root's.
      {"Hash::look_hash_move  p_hash_moves == NULL \n", [&](Hash& h) { Move m; h.find_hash_move(1, m); }},
      // "освобождать нечего " in Windows-1251.
      {"\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC\x20\xED\xE5\xF7\xE5\xE3\xEE\x20\n",
       [&](Hash& h) { h.resize_hash(4); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stdout_of_fatal([&] {
                Hash h{};
                c.call(h);
              }),
              c.line);
  }
}

TEST(HashDeathTest, AllocationFailureEndsTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator does not return null";
#else
  EXPECT_EQ(stdout_of_fatal([] {
              // Room for the process as it is, not for 768 MB more.
              long pages = 0;
              // The first field of statm is the total program size in pages; if it cannot be read,
              // the limit below is just 64 MB.
              if (FILE* f = fopen("/proc/self/statm", "r")) {
                if (fscanf(f, "%ld", &pages) != 1) pages = 0;
                fclose(f);
              }
              // For example, 10000 pages of 4096 bytes give 40960000, plus 67108864 makes
              // 108068864 bytes.
              rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t(64) << 20);
              rlimit r{limit, limit};
              setrlimit(RLIMIT_AS, &r);
              Hash h{};
              h.allocate_hash(1024);
            }),
            // "памяти нет " in Windows-1251.
            "\xEF\xE0\xEC\xFF\xF2\xE8\x20\xED\xE5\xF2\x20\n");
#endif
}

}  // namespace
