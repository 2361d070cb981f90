// Check tests and the back-rank tests of castling.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board_support.h"
#include "reference.h"

namespace {

struct Check_Case {
  const char* fen;
  bool white_king;  // which king is tested
  uint8_t code;     // first attacker the reference finds, 0 for none
  const char* what;
};

// The engine's test answers yes or no; the reference names the first attacker it finds.
TEST(BoardAttacks, KingTestFindsTheFirstAttacker) {
  const Check_Case cases[] = {
      {"4k3/8/8/8/8/8/8/4R2K w - - 0 1", false, ROOK, "rook up an open file"},
      {"4k3/8/8/8/4P3/8/8/4R2K w - - 0 1", false, 0, "own pawn between (and a pawn attacks no file)"},
      {"4k3/8/8/4b3/8/2q5/8/K7 w - - 0 1", true, QUEEN, "queen first on the diagonal, bishop behind"},
      {"4k3/8/8/4b3/8/2N5/8/K7 w - - 0 1", true, 0, "bishop behind a white knight"},
      {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", true, QUEEN, "queen touching the king"},
      {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", true, KNIGHT, "knight"},
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", true, KING, "kings side by side"},
      {"4k3/8/8/1p6/K7/8/8/8 w - - 0 1", true, PAWN, "a4 by b5 (k + 9)"},
      {"4k3/8/p7/8/7K/8/8/8 w - - 0 1", true, 0, "h4 not by a6: no k + 9 from the h-file"},
      {"4k3/K6p/8/8/8/8/8/8 w - - 0 1", true, 0, "a7 not by h7: no k + 7 from the a-file"},
      {"6pK/8/8/8/8/8/8/k7 w - - 0 1", true, 0, "king on rank 8: no pawn squares read"},
      {"8/8/8/8/8/k7/1P6/4K3 w - - 0 1", false, PAWN, "a3 by b2 (k - 7)"},
      {"8/8/8/8/8/8/5k2/K5P1 w - - 0 1", false, 0, "king below square 14: no pawn test"},
      {"8/8/8/8/8/8/6k1/4KP2 w - - 0 1", false, PAWN, "g2 (14) reads f1 (k - 9)"},
      {"8/8/8/8/8/8/8/R6R w - - 0 1", true, 0, "white has no king"},
      {"8/8/8/8/8/8/8/R6R w - - 0 1", false, 0, "black has no king"},
  };
  for (const Check_Case& c : cases) {
    Bitboard b = board_from_fen(c.fen);
    EXPECT_EQ(c.white_king ? reference::king_check_white(b) : reference::king_check_black(b), c.code) << c.what;
    EXPECT_EQ(c.white_king ? king_check_white(b) : king_check_black(b), c.code != 0) << c.what;
  }
}

// The reference names the first attacker its back-rank test finds; the engine's set test
// answers yes or no.
TEST(BoardAttacks, BackRankTestsLookOnlyUpwardsFromTheirRank) {
  struct Square_Case {
    const char* fen;
    int square;
    uint8_t code;
  };
  const Square_Case cases[] = {
      // Knight on e3 covers d1 and f1; rook on c8 covers c1 down the open file.
      {"2r1k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", 3, KNIGHT},
      {"2r1k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", 5, KNIGHT},
      {"2r1k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", 2, ROOK},
      {"2r1k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", 6, 0},
      {"2r1k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", 4, 0},
      {"r3k2r/8/4N3/8/8/8/8/2R1K3 b kq - 0 1", 59, KNIGHT},
      {"r3k2r/8/4N3/8/8/8/8/2R1K3 b kq - 0 1", 61, KNIGHT},
      {"r3k2r/8/4N3/8/8/8/8/2R1K3 b kq - 0 1", 58, ROOK},
      {"r3k2r/8/4N3/8/8/8/8/2R1K3 b kq - 0 1", 62, 0},
      // Diagonals are walked to their first piece: g2's pawn shadows nothing but takes f1.
      {"4k3/8/8/8/1q6/b7/6p1/4K3 w - - 0 1", 2, BISHOP},  // a3 over b2
      {"4k3/8/8/8/1q6/b7/6p1/4K3 w - - 0 1", 3, 0},
      {"4k3/8/8/8/1q6/b7/6p1/4K3 w - - 0 1", 4, QUEEN},  // b4 over c3, d2
      {"4k3/8/8/8/1q6/b7/6p1/4K3 w - - 0 1", 5, PAWN},
      {"4k3/8/8/8/1q6/b7/6p1/4K3 w - - 0 1", 6, 0},
  };
  for (const Square_Case& c : cases) {
    Bitboard b = board_from_fen(c.fen);
    const bool by_black = c.square < 8;
    const uint8_t code = by_black ? reference::square_attacked_by_black(c.square, b)
                                  : reference::square_attacked_by_white(c.square, b);
    EXPECT_EQ(code, c.code) << c.fen << " square " << c.square;
    EXPECT_EQ(by_black ? attacked_by_black(c.square, b) : attacked_by_white(c.square, b), c.code != 0)
        << c.fen << " square " << c.square;
  }
}

}  // namespace
