/*
 * Checks the evaluation's square tables and file rays against hand-written values and against each
 * other. Sample entries pin down the orientation and contents of the grids, then the mirror tests
 * carry the comparison to all 64 squares. The bishop tables have a test of their own because they
 * are not exact mirrors. The rays are compared with literal masks first and then with relations
 * that must hold on every square. The tests only read the tables, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "eval/eval_tables.h"

namespace {

// Maps a1 to 0, h1 to 7 and h8 to 63; d4 gives 3 * 8 + 3 = 27. It expects a lower-case file letter
// followed by a rank digit and does not check either.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Entries that only come out right when the printed grids are laid out with rank 8 on top.
TEST(EvalTables, GridEntriesLandOnTheirSquares) {
  // The label serves only the failure message; the entry itself is read when the array is built,
  // so label and index have to be kept in step by hand.
  struct Case {
    const char* table;
    int value;
    int expected;
  } cases[] = {
      {"king_middle g1", white_king_middle[sq("g1")], 30},
      {"king_middle a1", white_king_middle[sq("a1")], 20},
      {"king_middle d2", white_king_middle[sq("d2")], -10},
      {"king_middle a2", white_king_middle[sq("a2")], -15},
      {"king_middle e8", white_king_middle[sq("e8")], -20},
      {"king_end d4", white_king_end[sq("d4")], 3},
      {"king_end b2", white_king_end[sq("b2")], 1},
      {"pawn_end a7", white_pawn_end[sq("a7")], 15},
      {"pawn_end h3", white_pawn_end[sq("h3")], 10},
      {"pawn_qside d7", white_pawn_qside[sq("d7")], 19},
      {"pawn_qside f3", white_pawn_qside[sq("f3")], 1},
      {"pawn_qside h7", white_pawn_qside[sq("h7")], 5},
      {"pawn_kside a3", white_pawn_kside[sq("a3")], 1},
      {"pawn_kside a4", white_pawn_kside[sq("a4")], 2},
      {"pawn_kside e3", white_pawn_kside[sq("e3")], 15},
      {"pawn_centre d4", white_pawn_centre[sq("d4")], 20},
      {"pawn_centre e3", white_pawn_centre[sq("e3")], 15},
      {"pawn_centre d5", white_pawn_centre[sq("d5")], 0},
      {"passed a7", white_passed_pawn[sq("a7")], 50},
      {"passed h3", white_passed_pawn[sq("h3")], 20},
      {"passed a2", white_passed_pawn[sq("a2")], 0},
      {"knight a5", white_knight_square[sq("a5")], 11},
      {"knight a4", white_knight_square[sq("a4")], 0},
      {"knight d5", white_knight_square[sq("d5")], 14},
      {"knight d4", white_knight_square[sq("d4")], 13},
      {"white bishop h7", white_bishop_square[sq("h7")], 10},
      {"white bishop h2", white_bishop_square[sq("h2")], 0},
      {"white bishop b7", white_bishop_square[sq("b7")], 13},
      {"black bishop h7", black_bishop_square[sq("h7")], 0},
      {"black bishop a8", black_bishop_square[sq("a8")], 10},
      {"black bishop d5", black_bishop_square[sq("d5")], 14},
      // Black entries: mirrors of g1, e2, d7, a3.
      {"black king_middle g8", black_king_middle[sq("g8")], 30},
      {"black king_middle e7", black_king_middle[sq("e7")], -10},
      {"black pawn_qside d2", black_pawn_qside[sq("d2")], 19},
      {"black pawn_kside a6", black_pawn_kside[sq("a6")], 1},
      {"black passed a2", black_passed_pawn[sq("a2")], 50},
      {"black passed a6", black_passed_pawn[sq("a6")], 20},
      {"black passed a7", black_passed_pawn[sq("a7")], 0},
      {"white bishop h6", white_bishop_square[sq("h6")], 10},
      {"black bishop h3", black_bishop_square[sq("h3")], 0},
  };
  // EXPECT rather than ASSERT lets the loop go on, so one run reports every wrong entry.
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.table;
}

// Both tables share one template parameter, so they must have the same type.
template <typename Table>
void expect_mirrored(const Table& white, const Table& black, const char* name) {
  // XOR with 56 flips the three rank bits and keeps the file: g1 (6) becomes g8 (62), and applying
  // it again leads back.
  for (int s = 0; s < 64; ++s) EXPECT_EQ(black[s], white[s ^ 56]) << name << " square " << s;
}

// Together with the sampled white entries this covers the black tables: an edit to one colour's
// table without the same edit to the other fails here. The bishop tables are left to the next
// test.
TEST(EvalTables, BlackTablesMirrorWhiteOnEverySquare) {
  expect_mirrored(white_king_end, black_king_end, "king_end");
  expect_mirrored(white_king_middle, black_king_middle, "king_middle");
  expect_mirrored(white_pawn_end, black_pawn_end, "pawn_end");
  expect_mirrored(white_pawn_qside, black_pawn_qside, "pawn_qside");
  expect_mirrored(white_pawn_kside, black_pawn_kside, "pawn_kside");
  expect_mirrored(white_pawn_centre, black_pawn_centre, "pawn_centre");
  expect_mirrored(white_passed_pawn, black_passed_pawn, "passed_pawn");
  expect_mirrored(white_knight_square, black_knight_square, "knight_square");
  // Symmetric in itself, so the black table is the same one.
  expect_mirrored(white_king_end, white_king_end, "king_end itself");
}

// The bishop pair mirrors except where white rewards h5, h6 and h7.
TEST(EvalTables, BishopTablesDifferOnlyOnTheHFile) {
  for (int s = 0; s < 64; ++s) {
    // These are the black-side squares; s ^ 56 turns them into h7, h6 and h5, where the white
    // table must hold 10 while black's entry is 0.
    bool white_extra = s == sq("h2") || s == sq("h3") || s == sq("h4");
    if (white_extra) {
      EXPECT_EQ(white_bishop_square[s ^ 56], 10) << s;
      EXPECT_EQ(black_bishop_square[s], 0) << s;
    } else {
      EXPECT_EQ(black_bishop_square[s], white_bishop_square[s ^ 56]) << s;
    }
    // Black's bishop table must also read the same from both ends of the board. With the zeros
    // required on h2 to h4, this makes its h5 to h7 zero as well.
    EXPECT_EQ(black_bishop_square[s], black_bishop_square[s ^ 56]) << s;
  }
}

TEST(EvalTables, FileRays) {
  // Each byte is a rank and 0x10 is the e-file bit. From e2 the upward ray fills the six bytes for
  // ranks 3 to 8 and leaves out e2 itself.
  EXPECT_EQ(file_ray_up[sq("e2")], 0x1010101010100000ULL);  // e3..e8
  EXPECT_EQ(file_ray_down[sq("e2")], 0x10ULL);              // e1
  EXPECT_EQ(file_ray_up[sq("a1")], 0x0101010101010100ULL);
  EXPECT_EQ(file_ray_down[sq("h8")], 0x0080808080808080ULL);
  // From the last rank in its direction a ray is empty, not wrapped round to the other end.
  EXPECT_EQ(file_ray_up[sq("h8")], 0ULL);
  EXPECT_EQ(file_ray_down[sq("a1")], 0ULL);
  for (int s = 0; s < 64; ++s) {
    // The two rays may not overlap, and with the square itself they must fill its whole file: the
    // a-file mask shifted by the file number. Neither relation tells up from down, which is what
    // the literal masks above settle.
    EXPECT_EQ(file_ray_up[s] & file_ray_down[s], 0ULL) << s;
    EXPECT_EQ(file_ray_up[s] | file_ray_down[s] | (1ULL << s), 0x0101010101010101ULL << (s & 7)) << s;
  }
}

}  // namespace
