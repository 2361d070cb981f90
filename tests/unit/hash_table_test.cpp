#include <gtest/gtest.h>

#include <cstring>

#include "board/move.h"
#include "hash/hash.h"

namespace {

U64 make_key(uint32_t upper, uint32_t lower) { return (U64(upper) << 32) | lower; }

Move quiet(int from, int to) { return pack_move(0, MOVE_QUIET, from, to, 2); }

Move_List list_of(int n) {
  Move_List list{};
  for (int i = 0; i < n; ++i) {
    list.moves[i] = quiet(i, i + 8);
    list.scores[i] = 100 * i;
  }
  list.end_captures = 0;
  list.end_list = static_cast<uint8_t>(n);
  return list;
}

class HashTable : public ::testing::Test {
 protected:
  void SetUp() override {
    table.allocate_hash(1);
    table.new_game();
    table.new_search();
  }
  void TearDown() override { table.free_hash(); }

  const Hash_Entry& slot(U64 key) const { return table.entries()[key & (table.entry_count() - 1)]; }
  // Starts searches until the given one (at least one: the same age again is a whole cycle on).
  void search_number(int age) {
    do table.new_search();
    while (table.current_age() != age);
  }
  // Stores move index i of `moves` with the given draft (depth - ply, ply 2).
  void store(U64 key, int i, int32_t score, uint8_t flag, uint8_t draft) {
    table.save_best_hash_move(static_cast<uint8_t>(i), key, moves, score, flag, 2, static_cast<uint8_t>(2 + draft));
  }

  Hash table{};
  Move_List moves = list_of(8);
  const U64 key = make_key(0x9E3779B9u, 0x00012345u);
};

TEST(HashSizing, EntriesArePowersOfTwoWithinTheRequest) {
  struct {
    uint16_t megabytes;
    uint32_t entries;
  } cases[] = {{0, 32768},      {1, 32768},      {2, 65536},      {3, 131072},     {5, 131072},
               {6, 262144},     {16, 524288},    {64, 2097152},   {767, 16777216}, {768, 33554432},
               {1024, 33554432}, {2000, 33554432}, {65535, 33554432}};
  for (const auto& c : cases) EXPECT_EQ(hash_entry_count(c.megabytes), c.entries) << c.megabytes << " MB";
}

TEST(HashSizing, AllocateAndResizeSetTheMask) {
  Hash h{};
  h.allocate_hash(2);
  EXPECT_EQ(h.entry_count(), 65536u);
  h.allocate_hash(1);  // releases the first array
  EXPECT_EQ(h.entry_count(), 32768u);
  h.resize_hash(3);
  EXPECT_EQ(h.entry_count(), 131072u);
  EXPECT_EQ(h.entries()[131071].key_move, 0u);

  // Clearing reaches both ends of the array.
  const Move_List list = list_of(1);
  h.new_search();
  for (U64 index : {U64(0), U64(131071)}) h.save_best_hash_move(0, make_key(7, uint32_t(index)), list, 5, BOUND_EXACT, 0, 3);
  ASSERT_NE(h.entries()[0].key_move, 0u);
  ASSERT_NE(h.entries()[131071].key_score, 0u);
  h.clear_hash();
  for (U64 i = 0; i < h.entry_count(); ++i)
    ASSERT_TRUE(h.entries()[i].key_move == 0 && h.entries()[i].key_score == 0) << "entry " << i;

  h.free_hash();
  EXPECT_EQ(h.entries(), nullptr);
  h.clear_hash();  // no table: nothing to do, and no table made
  EXPECT_EQ(h.entries(), nullptr);
}

// Stored with draft 4 and probed with the window (-50, 50) at remaining depth 4.
TEST_F(HashTable, ScoreProbeTakesOnlyBoundsOnTheMoversBadSide) {
  struct {
    bool white;
    uint8_t flag;
    int32_t stored;
    bool usable;
  } cases[] = {
      {true, BOUND_CUTOFF, 50, true},      {true, BOUND_CUTOFF, 49, false},     {true, BOUND_CUTOFF, 300, true},
      {true, BOUND_FAIL_LOW, -50, false},  {true, BOUND_FAIL_LOW, -51, true},   {true, BOUND_FAIL_LOW, 0, false},
      {true, BOUND_EXACT, 0, false},       {true, BOUND_EXACT, -51, true},      {true, BOUND_EXACT, 60, false},
      {false, BOUND_CUTOFF, -50, true},    {false, BOUND_CUTOFF, -49, false},   {false, BOUND_CUTOFF, -300, true},
      {false, BOUND_FAIL_LOW, 50, false},  {false, BOUND_FAIL_LOW, 51, true},   {false, BOUND_FAIL_LOW, 0, false},
      {false, BOUND_EXACT, 0, false},      {false, BOUND_EXACT, 51, true},      {false, BOUND_EXACT, -60, false},
  };
  for (const auto& c : cases) {
    table.clear_hash();
    store(key, 0, c.stored, c.flag, 4);
    int32_t got = c.white ? table.look_hash_score_white(key, 3, 7, -50, 50)
                          : table.look_hash_score_black(key, 3, 7, -50, 50);
    EXPECT_EQ(got, c.usable ? c.stored : NO_SCORE)
        << (c.white ? "white" : "black") << " flag " << int(c.flag) << " score " << c.stored;
  }
}

TEST_F(HashTable, ScoreProbeNeedsEnoughDraftAndTheSameCheckValue) {
  store(key, 0, 80, BOUND_CUTOFF, 4);
  EXPECT_EQ(table.look_hash_score_white(key, 3, 7, -50, 50), 80);
  EXPECT_EQ(table.look_hash_score_white(key, 3, 8, -50, 50), NO_SCORE);  // 5 plies wanted
  // depth - ply is taken in full integers: below zero, any draft will do.
  EXPECT_EQ(table.look_hash_score_white(key, 10, 5, -50, 50), 80);
  EXPECT_EQ(table.look_hash_score_white(key ^ (U64(1) << 40), 3, 7, -50, 50), NO_SCORE);
  EXPECT_EQ(table.look_hash_score_black(key ^ (U64(1) << 40), 3, 7, 100, 200), NO_SCORE);
}

TEST_F(HashTable, MoveProbeBringsTheStoredMoveToTheFront) {
  store(key, 5, 0, BOUND_EXACT, 3);
  Move_List list = moves;
  table.look_hash_move(key, list);
  const int order[8] = {5, 0, 1, 2, 3, 4, 6, 7};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(list.moves[i], moves.moves[order[i]]) << i;
    EXPECT_EQ(list.scores[i], moves.scores[order[i]]) << i;
  }

  // Already in front: stays.
  Move_List again = list;
  table.look_hash_move(key, again);
  EXPECT_EQ(0, memcmp(&again, &list, sizeof list));
}

TEST_F(HashTable, MoveProbeLeavesTheListWhenTheMoveIsNotThere) {
  store(key, 6, 0, BOUND_EXACT, 3);
  // The stored move sits just past the list's end.
  Move_List shorter = moves;
  shorter.end_list = 6;
  table.look_hash_move(key, shorter);
  EXPECT_EQ(0, memcmp(&shorter.moves, &moves.moves, sizeof moves.moves));
  EXPECT_EQ(0, memcmp(&shorter.scores, &moves.scores, sizeof moves.scores));

  // Another position's check value.
  Move_List list = moves;
  table.look_hash_move(make_key(0x12345678u, 0x00012345u), list);
  EXPECT_EQ(0, memcmp(&list.moves, &moves.moves, sizeof moves.moves));
}

// Same search: shallower keeps both halves; next search: the move goes, the score stays;
// two searches on: both go. Equal or deeper drafts always replace.
TEST_F(HashTable, ReplacementByDraftAndAge) {
  search_number(5);
  store(key, 1, 100, BOUND_CUTOFF, 6);
  store(key, 2, 200, BOUND_FAIL_LOW, 3);
  EXPECT_EQ(slot(key).hash_move, moves.moves[1]);
  EXPECT_EQ(slot(key).hash_score, 100);

  search_number(6);
  store(key, 2, 200, BOUND_FAIL_LOW, 3);
  EXPECT_EQ(slot(key).hash_move, moves.moves[2]);
  EXPECT_EQ(slot(key).depth_move, 3);
  EXPECT_EQ(slot(key).hash_score, 100);
  EXPECT_EQ(slot(key).depth_score, 6);

  search_number(7);
  store(key, 3, 300, BOUND_EXACT, 2);
  EXPECT_EQ(slot(key).hash_move, moves.moves[3]);
  EXPECT_EQ(slot(key).hash_score, 300);
  EXPECT_EQ(slot(key).flag_score, BOUND_EXACT);
  EXPECT_EQ(slot(key).depth_score, 2);
  EXPECT_EQ(slot(key).age_score, 7);

  store(key, 4, 400, BOUND_CUTOFF, 2);  // equal draft, same search
  EXPECT_EQ(slot(key).hash_move, moves.moves[4]);
  EXPECT_EQ(slot(key).hash_score, 400);
}

// The age runs 1..251 and starts again at 1; the comparisons do not know about the wrap.
TEST_F(HashTable, AgeWrap) {
  search_number(251);
  store(key, 1, 100, BOUND_CUTOFF, 6);
  search_number(1);
  store(key, 2, 200, BOUND_CUTOFF, 3);
  EXPECT_EQ(slot(key).hash_move, moves.moves[2]);  // stamp differs from the age
  EXPECT_EQ(slot(key).hash_score, 100);            // 1 > 251 + 1 fails: still recent
  search_number(251);
  store(key, 3, 300, BOUND_CUTOFF, 3);
  EXPECT_EQ(slot(key).hash_score, 100);  // a whole cycle on, still recent

  // A move stamped 1 a cycle ago counts as this search's once the age is 1 again.
  const U64 other = make_key(0x0BADF00Du, 0x00000077u);
  search_number(1);
  store(other, 1, 0, BOUND_EXACT, 6);
  search_number(1);  // after 2 .. 251
  store(other, 2, 0, BOUND_EXACT, 3);
  EXPECT_EQ(slot(other).hash_move, moves.moves[1]);
}

// Only the index bits and the upper 32 bits take part; the bits between do not.
TEST_F(HashTable, KeysSharingIndexAndCheckValueAreTakenForEachOther) {
  const U64 twin = key ^ (U64(1) << 20);
  ASSERT_EQ(&slot(twin), &slot(key));
  store(key, 3, 77, BOUND_CUTOFF, 4);
  EXPECT_EQ(table.look_hash_score_white(twin, 0, 4, -50, 50), 77);
  Move_List list = moves;
  table.look_hash_move(twin, list);
  EXPECT_EQ(list.moves[0], moves.moves[3]);

  // A different position in the same slot faces the same replacement rule.
  const U64 rival = make_key(0x13572468u, static_cast<uint32_t>(key));
  EXPECT_EQ(table.look_hash_score_white(rival, 0, 4, -50, 50), NO_SCORE);
  store(rival, 5, -300, BOUND_FAIL_LOW, 2);
  EXPECT_EQ(table.look_hash_score_white(key, 0, 4, -50, 50), 77);
  EXPECT_EQ(slot(key).hash_move, moves.moves[3]);
  store(rival, 5, -300, BOUND_FAIL_LOW, 4);
  EXPECT_EQ(table.look_hash_score_white(rival, 0, 4, -50, 50), -300);
  EXPECT_EQ(table.look_hash_score_white(key, 0, 4, -50, 50), NO_SCORE);
  EXPECT_EQ(slot(key).hash_move, moves.moves[5]);
}

TEST_F(HashTable, ClearEmptiesBothHalves) {
  store(key, 3, 77, BOUND_CUTOFF, 4);
  table.clear_hash();
  EXPECT_EQ(table.look_hash_score_white(key, 0, 4, -50, 50), NO_SCORE);
  Move found;
  EXPECT_FALSE(table.find_hash_move(key, found));
  // An emptied slot takes any store, however shallow.
  store(key, 4, 10, BOUND_CUTOFF, 0);
  EXPECT_EQ(slot(key).hash_move, moves.moves[4]);
  EXPECT_EQ(slot(key).hash_score, 10);
}

}  // namespace
