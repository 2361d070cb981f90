// Consistency checks: the exact line for each differing field, and silence when all agree.
#include <gtest/gtest.h>

#include <string>

#include "diag/checks.h"
#include "uci/fen.h"
#include "uci/position.h"

namespace {

// The record stays as read_fen leaves it. Unlike board_from_fen, no material recount or key
// computation follows, so a test that depends on those values sets them by hand.
Bitboard start_position() {
  Bitboard b;
  read_fen(START_LINE, b);
  return b;
}

// Returns all that Test_Bitboard prints for the pair, so a surplus line fails a test just as a
// missing one does.
std::string bitboard_lines(const Bitboard& test, const Bitboard& b) {
  testing::internal::CaptureStdout();
  Test_Bitboard(test, b);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Checks, TestBitboardNamesEachDifferingFieldInOrder) {
  const Bitboard test = start_position();
  EXPECT_EQ(bitboard_lines(test, test), "");

  Bitboard b = test;
  // Square 12 is e2 (rank index 1 * 8 + file 4). The index is printed straight after the text,
  // hence the trailing 12.
  b.white_name_from_coord[12] = 0;
  EXPECT_EQ(bitboard_lines(test, b), "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]12\n");

  // Each castling right by itself: a slip between them names the wrong field.
  b = test;
  b.castling_q = 0;
  EXPECT_EQ(bitboard_lines(test, b), "white test_castling_q != bitboard->castling_q\n");
  b = test;
  b.castling_k = 0;
  EXPECT_EQ(bitboard_lines(test, b), "white test_castling_k != bitboard->castling_k\n");

  b = test;
  // Flipping one bit makes the key differ whatever its value was. The four fields are changed in
  // another order than they are reported in: the expected lines follow the order of the checks.
  b.hash_key ^= 1;
  b.taking_passage_x = 3;
  b.black_piece[0] = 1;
  b.value_black_material = 7;
  EXPECT_EQ(bitboard_lines(test, b),
            "white test_taking_passage_x != bitboard->taking_passage_x\n"
            "white test_hash_key !=  bitboard->hash_key\n"
            "white test_value_black_material != bitboard->value_black_material\n"
            "white test_black_piece[n] = bitboard->black_piece[n]0\n");
}

TEST(Checks, DeepeningAndBestMoveChecks) {
  Bitboard b = start_position();
  // Equal material gives a balance of 0, which matches the second argument below, and 42 matches
  // the third.
  b.value_white_material = 4800;
  b.value_black_material = 4800;
  b.hash_key = 42;

  testing::internal::CaptureStdout();
  Test_Deepening(b, 0, 42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Only the difference counts: both sides changed alike still pass the balance test.
  b.value_white_material = b.value_black_material = 1000;
  testing::internal::CaptureStdout();
  Test_Deepening(b, 0, 43);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");
  testing::internal::CaptureStdout();
  // The key agrees again, so only the score differs: 1000 - 1000 = 0 against 100.
  Test_Deepening(b, 100, 42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR test_eval != bitboard->eval(in Iterative_Deepening)\n");

  const Move e2e4 = pack_move(0, MOVE_QUIET, 12, 28, 1);
  testing::internal::CaptureStdout();
  Test_Best_Move(b, 42, 12, 28, e2e4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  // Key, from and to are each off by one. All three lines must appear, so a failed check may not
  // end the call early.
  Test_Best_Move(b, 41, 11, 27, e2e4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nERROR HESH Test_Deepening(in Iterative_Deepening) \n"
            "ERROR from(in Iterative_Deepening)\n"
            "ERROR to(in Iterative_Deepening)\n");
}
