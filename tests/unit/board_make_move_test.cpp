// Make: castling rights, en-passant state, promotion material; keys: the draw recipe and
// the full key. (Exact unmake and the incremental key are checked over whole trees.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "board_support.h"

namespace {

// The four flags are the rights expected after the last move, 1 for a right still held: capitals
// for white, small letters for black.
struct Rights_Case {
  const char* fen;
  const char* moves;  // played in turn, blank separated
  uint8_t Q, K, q, k;
};

// Each case starts from a fresh board. In the first, a1a8 moves white's a-rook and takes black's,
// so Q and q both go while K and k stay.
TEST(BoardMakeMove, CastlingRightsFollowKingsRooksAndRookCaptures) {
  const char* both = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char* both_black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
  const Rights_Case cases[] = {
      {both, "a1a8", 0, 1, 0, 1},
      {both, "h1h8", 1, 0, 1, 0},
      {both, "e1g1", 0, 0, 1, 1},
      {both, "e1f1", 0, 0, 1, 1},
      {both, "a1a5 h8h7 a5a1", 0, 1, 1, 0},  // a rook coming home does not bring the right back
      {"r3k2n/6B1/8/8/8/8/8/R3K2R w KQkq - 0 1", "g7h8", 1, 1, 1, 1},  // no rook taken on h8
      {both_black, "a8a1", 0, 1, 0, 1},
      {both_black, "h8h1", 1, 0, 1, 0},
      {both_black, "e8c8", 1, 1, 0, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2N b KQkq - 0 1", "h8h1", 1, 1, 1, 0},  // no rook taken on h1
  };
  for (const Rights_Case& c : cases) {
    Bitboard b = board_from_fen(c.fen);
    std::istringstream moves(c.moves);
    // A move that cannot be played ends the test here, since the flags would otherwise be compared
    // for a different position.
    for (std::string m; moves >> m;) ASSERT_TRUE(play(b, m)) << c.fen << " " << m;
    EXPECT_EQ(b.castling_Q, c.Q) << c.fen << " " << c.moves;
    EXPECT_EQ(b.castling_K, c.K) << c.fen << " " << c.moves;
    EXPECT_EQ(b.castling_q, c.q) << c.fen << " " << c.moves;
    EXPECT_EQ(b.castling_k, c.k) << c.fen << " " << c.moves;
  }
}

// The coordinates are the zero-based file and rank of the square passed over: e3 gives 4 and 2, c6
// gives 2 and 5. A reply clears only taking_passage_yes, so they mean something only while that
// flag is 1.
TEST(BoardMakeMove, DoubleStepSetsTargetAndTheReplyLeavesItStale) {
  Bitboard b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(play(b, "e2e4"));  // set although no black pawn can take
  EXPECT_EQ(b.colour_move, BLACK);
  EXPECT_EQ(b.taking_passage_yes, 1);
  EXPECT_EQ(b.taking_passage_x, 4);
  EXPECT_EQ(b.taking_passage_y, 2);
  ASSERT_TRUE(play(b, "g8f6"));
  EXPECT_EQ(b.colour_move, WHITE);
  EXPECT_EQ(b.taking_passage_yes, 0);
  EXPECT_EQ(b.taking_passage_x, 4);
  EXPECT_EQ(b.taking_passage_y, 2);
  ASSERT_TRUE(play(b, "b1c3"));
  ASSERT_TRUE(play(b, "c7c5"));
  EXPECT_EQ(b.taking_passage_yes, 1);
  EXPECT_EQ(b.taking_passage_x, 2);
  EXPECT_EQ(b.taking_passage_y, 5);
}

TEST(BoardMakeMove, UnderPromotionChangesMaterialAndUnmakeRestoresThePawn) {
  Bitboard b = board_from_fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  Move_List list = all_moves(b);
  const int i = find_move(list, "a7a8n");
  // Stops before a negative index, the sign of a move not found, could reach the list.
  ASSERT_GE(i, 0);
  make_move_white(undo_stack, b, i, 3, list);
  // The total goes from 100 to 400: the knight's 300 is added and the pawn's 100 stays counted.
  EXPECT_EQ(b.value_white_material, 100 + 300);
  EXPECT_EQ(b.white_name_from_coord[56], KNIGHT);
  EXPECT_EQ(b.white_piece[PAWN], 0u);
  unmake_move_white(undo_stack, b, i, 3, list);
  EXPECT_EQ(b.value_white_material, 100);
  EXPECT_EQ(b.white_name_from_coord[48], PAWN);
  EXPECT_EQ(b.white_name_from_coord[56], 0);
  EXPECT_EQ(b.white_piece[KNIGHT], 0u);
}

// Builds one key from the next five draws. Each draw has its own declarator because those run in
// order; inside a single expression the calls could run in any order and pair draws with the wrong
// shifts. The last shift, 59, keeps only the low five bits of its draw.
U64 recipe_key() {
  const U64 r1 = U64(std::rand()), r2 = U64(std::rand()), r3 = U64(std::rand()), r4 = U64(std::rand()),
            r5 = U64(std::rand());
  return r1 ^ (r2 << 15) ^ (r3 << 31) ^ (r4 << 47) ^ (r5 << 59);
}

// Picks out keys at the ends of the table, then seeds again and replays the draws to see that each
// key falls at its place in the sequence.
TEST(BoardZobrist, KeysAreDrawnFiveRandsEachBlackFirstSquareInnermost) {
  std::srand(1);  // the state an unseeded program starts from
  init_zobrist_keys();
  const U64 first = zobrist_keys[BLACK][PAWN][0], second = zobrist_keys[BLACK][PAWN][1];
  const U64 last_black = zobrist_keys[BLACK][KING][63], first_white = zobrist_keys[WHITE][PAWN][0];
  const U64 last = zobrist_keys[WHITE][KING][63];
  std::srand(1);
  EXPECT_EQ(first, recipe_key());
  EXPECT_EQ(second, recipe_key());
  // A colour has 6 * 64 = 384 keys. Two are already drawn, so dropping 381 more leaves number 383,
  // the black king's on square 63.
  for (int k = 2; k < 6 * 64 - 1; ++k) recipe_key();
  EXPECT_EQ(last_black, recipe_key());
  EXPECT_EQ(first_white, recipe_key());
  // One white key is already drawn, so here 382 are dropped before the last.
  for (int k = 1; k < 6 * 64 - 1; ++k) recipe_key();
  EXPECT_EQ(last, recipe_key());

  // A second fill continues the sequence: new keys.
  init_zobrist_keys();
  EXPECT_NE(zobrist_keys[BLACK][PAWN][0], first);
  EXPECT_NE(zobrist_keys[WHITE][KING][63], last);
}

TEST(BoardZobrist, FullKeyIsPiecesSideCastlingAndEnPassantTerm) {
  // The keys have to be filled before the board is built, because its hash_key is made from them.
  init_zobrist_keys();
  Bitboard b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  U64 expected =
      ZOBRIST_WHITE_MOVE ^ ZOBRIST_CASTLING_Q ^ ZOBRIST_CASTLING_K ^ ZOBRIST_CASTLING_q ^ ZOBRIST_CASTLING_k;
  const uint8_t back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  // Squares run by rank from a1 = 0: white fills 0 to 15, black's pawns 48 to 55 and its pieces 56
  // to 63.
  for (int f = 0; f < 8; ++f) {
    expected ^= zobrist_keys[WHITE][back_rank[f]][f] ^ zobrist_keys[WHITE][PAWN][8 + f];
    expected ^= zobrist_keys[BLACK][back_rank[f]][56 + f] ^ zobrist_keys[BLACK][PAWN][48 + f];
  }
  EXPECT_EQ(b.hash_key, expected);

  // The en-passant term is the constant with both coordinates in its low byte.
  const U64 with = board_from_fen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1").hash_key;
  const U64 without = board_from_fen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1").hash_key;
  // The positions differ only in the e3 field, so the XOR cancels everything but that term, with
  // file 4 and rank 2. It is present although black has no pawn to take with.
  EXPECT_EQ(with ^ without, ZOBRIST_TAKING_PASSAGE ^ 4 ^ 2);
}

}  // namespace
