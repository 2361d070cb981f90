#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/bitboard.h"
#include "board/move.h"
#include "search/ordering.h"

namespace {

// Move number n of a test list: a knight move to square n, so each has its own history entry.
Move nth(int n) { return pack_move(0, MOVE_QUIET, 63 - n, n, KNIGHT); }

Move_List list_with_scores(const std::vector<int32_t>& scores, int end_captures = 0) {
  Move_List list{};
  for (size_t i = 0; i < scores.size(); ++i) {
    list.moves[i] = nth(static_cast<int>(i));
    list.scores[i] = scores[i];
  }
  list.end_captures = static_cast<uint8_t>(end_captures);
  list.end_list = static_cast<uint8_t>(scores.size());
  return list;
}

// Which original entries (by number) stand at each index; scores must have travelled along.
std::vector<int> order_of(const Move_List& list, const std::vector<int32_t>& original_scores) {
  std::vector<int> order;
  for (int i = 0; i < list.end_list; ++i) {
    int n = static_cast<int>(move_to(list.moves[i]));
    EXPECT_EQ(list.scores[i], original_scores[n]) << "score left its move at " << i;
    order.push_back(n);
  }
  return order;
}

class Ordering : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(killer_1, 0, sizeof killer_1);
    memset(killer_2, 0, sizeof killer_2);
    memset(history_white, 0, sizeof history_white);
    memset(history_black, 0, sizeof history_black);
  }
  static int32_t& white_entry(Move m) { return history_white[move_piece(m)][move_to(m)]; }
};

// The exchange sort is not a stable sort: equal scores are never exchanged with each other,
// but a third entry can carry one past its twin (the 2s of the third case).
TEST(SortSection, ExactExchangeOrder) {
  struct {
    std::vector<int32_t> scores;
    std::vector<int> order;
  } cases[] = {
      {{5, 5, 5}, {0, 1, 2}},
      {{1, 3, 2}, {1, 2, 0}},
      {{2, 1, 2, 3}, {3, 2, 0, 1}},
      {{-5, 0, -5}, {1, 0, 2}},
      {{110000, 49, -300, 110000, 4}, {0, 3, 1, 4, 2}},
  };
  for (const auto& c : cases) {
    Move_List list = list_with_scores(c.scores);
    sort_section(list, 0, list.end_list);
    EXPECT_EQ(order_of(list, c.scores), c.order);
  }
}

TEST(SortSection, StaysWithinItsBounds) {
  const std::vector<int32_t> scores = {1, 2, 3, 4, 5, 6};
  Move_List list = list_with_scores(scores);
  sort_section(list, 2, 5);
  EXPECT_EQ(order_of(list, scores), (std::vector<int>{0, 1, 4, 3, 2, 5}));
}

TEST(KillerStart, OneOnlyBehindANonNegativeCaptureSection) {
  EXPECT_EQ(killer_start(list_with_scores({5, 3}, 0)), 0);
  EXPECT_EQ(killer_start(list_with_scores({49, 3}, 1)), 1);
  EXPECT_EQ(killer_start(list_with_scores({0, 3}, 1)), 1);
  EXPECT_EQ(killer_start(list_with_scores({-1, 3}, 1)), 0);
}

// Six moves 0..5; "absent" is a move the list lacks, "past end" one stored just past end_list.
TEST_F(Ordering, PlaceKillers) {
  const std::vector<int32_t> scores = {40, 30, 5, 4, 3, 2};
  const Move absent = pack_move(0, MOVE_QUIET, 1, 2, PAWN);
  struct {
    const char* name;
    int start;
    Move k1, k2;
    std::vector<int> order;
  } cases[] = {
      {"behind captures", 1, nth(4), nth(3), {0, 4, 3, 1, 2, 5}},
      {"no captures", 0, nth(4), nth(3), {4, 3, 0, 1, 2, 5}},
      {"killer_1 absent", 1, absent, nth(3), {0, 1, 3, 2, 4, 5}},
      {"killer_1 empty", 1, 0, nth(5), {0, 1, 5, 2, 3, 4}},
      {"already in place", 1, nth(1), nth(2), {0, 1, 2, 3, 4, 5}},
      {"killer before start", 1, nth(0), 0, {0, 1, 2, 3, 4, 5}},
      {"past end", 0, nth(6), nth(5), {0, 5, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    Move_List list = list_with_scores(scores, 2);
    list.moves[6] = nth(6);
    killer_1[7] = c.k1;
    killer_2[7] = c.k2;
    place_killers(list, 7, c.start);
    EXPECT_EQ(order_of(list, scores), c.order) << c.name;
  }
}

TEST_F(Ordering, UpdateKillers) {
  const Move a = nth(1), b = nth(2);
  const Move capture = pack_move(PAWN, MOVE_CAPTURE, 20, 29, KNIGHT);
  const Move en_passant = pack_move(PAWN, MOVE_TAKING_PASSAGE, 36, 43, PAWN);
  struct {
    Move cut;
    Move k1, k2;
  } steps[] = {
      {a, a, 0},       {a, a, 0},                // killer_1 again: nothing changes
      {b, b, a},       {a, a, b},                // killer_2 swaps with killer_1
      {capture, a, b},                           // ordinary captures are not killers
      {en_passant, en_passant, a},
  };
  for (const auto& s : steps) {
    update_killers(3, s.cut);
    EXPECT_EQ(killer_1[3], s.k1);
    EXPECT_EQ(killer_2[3], s.k2);
  }
  EXPECT_EQ(killer_1[2], 0u);
  EXPECT_EQ(killer_1[4], 0u);
}

// depth - ply = 3, cut-off by index 5 behind two captures: 2, 3 and 4 lose 9, 5 gains 9.
TEST_F(Ordering, HistoryBonusAndPenalties) {
  Move_List list = list_with_scores({9, 8, 7, 6, 5, 4, 3}, 2);
  update_history(WHITE, list, 5, 5, 2);
  const int32_t expected[7] = {0, 0, -9, -9, -9, 9, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(white_entry(list.moves[i]), expected[i]) << i;
  int32_t black_sum = 0;
  for (auto& row : history_black)
    for (int32_t v : row) black_sum |= v;
  EXPECT_EQ(black_sum, 0);

  update_history(BLACK, list, 2, 5, 2);
  EXPECT_EQ(history_black[KNIGHT][2], 9);
  EXPECT_EQ(white_entry(list.moves[2]), -9);
}

TEST_F(Ordering, HistoryHalvesWhenAnEntryReachesTheLimit) {
  // Cut-off at end_captures itself: nothing before it loses; 99800 + 256 crosses.
  Move_List list = list_with_scores({50, 40, 1, 0}, 2);
  white_entry(list.moves[1]) = 7;
  white_entry(list.moves[2]) = 99800;
  white_entry(list.moves[3]) = -7;
  history_white[PAWN][0] = 3;
  update_history(WHITE, list, 2, 16, 0);
  EXPECT_EQ(white_entry(list.moves[2]), 50028);
  EXPECT_EQ(white_entry(list.moves[1]), 3);
  EXPECT_EQ(white_entry(list.moves[3]), -3);
  EXPECT_EQ(history_white[PAWN][0], 1);

  // -99995 - 9 crosses on the way down; the halving comes before the later moves lose.
  SetUp();
  list = list_with_scores({50, 1, 0, 0, 0}, 1);
  white_entry(list.moves[1]) = -99995;
  white_entry(list.moves[2]) = 100;
  update_history(WHITE, list, 3, 4, 1);
  EXPECT_EQ(white_entry(list.moves[1]), -50002);
  EXPECT_EQ(white_entry(list.moves[2]), 50 - 9);
  EXPECT_EQ(white_entry(list.moves[3]), 9);

  // Reaching either limit exactly is enough.
  SetUp();
  list = list_with_scores({0, 0}, 0);
  white_entry(list.moves[0]) = -99991;
  update_history(WHITE, list, 1, 3, 0);
  EXPECT_EQ(white_entry(list.moves[0]), -50000);
  SetUp();
  white_entry(list.moves[1]) = 99991;
  update_history(WHITE, list, 1, 3, 0);
  EXPECT_EQ(white_entry(list.moves[1]), 50000);
}

TEST_F(Ordering, CaptureCutOffsLeaveHistoryAlone) {
  Move_List list = list_with_scores({49, 30, 0, 0}, 2);
  list.moves[1] = pack_move(QUEEN, MOVE_CAPTURE, 20, 35, PAWN);
  update_history(WHITE, list, 1, 6, 1);
  EXPECT_EQ(history_white[PAWN][35], 0);

  // An en-passant capture in the capture section counts, with nothing before it penalised.
  list.moves[1] = pack_move(PAWN, MOVE_TAKING_PASSAGE, 36, 43, PAWN);
  update_history(WHITE, list, 1, 6, 1);
  EXPECT_EQ(history_white[PAWN][43], 25);
  EXPECT_EQ(white_entry(list.moves[0]), 0);
}

}  // namespace
