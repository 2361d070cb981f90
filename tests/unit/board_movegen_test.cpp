// Generation order and scores, promotions, castling conditions, en passant, list capacity
// and positions a FEN can hold but play never reaches.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board/bits.h"
#include "board/movegen.h"
#include "board_support.h"

namespace {

using Texts = std::vector<std::string>;

// Quiet scores come from the history tables, which belong to the search: start and leave clean.
class BoardMoveGen : public ::testing::Test {
 protected:
  void SetUp() override { clear_history(); }
  void TearDown() override { clear_history(); }
  static void clear_history() {
    std::memset(history_white, 0, sizeof history_white);
    std::memset(history_black, 0, sizeof history_black);
  }
};

TEST_F(BoardMoveGen, InitialPositionQuietMovesInOrder) {
  Bitboard white = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Move_List list = all_moves(white);
  EXPECT_EQ(list.end_captures, 0);
  EXPECT_EQ(texts(list, 0, list.end_list),
            (Texts{"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                   "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
  EXPECT_EQ(list.moves[13], 24166464u) << "e2e4 word";

  // Black walks its pawns lowest square first too, so the double step comes first.
  Bitboard black = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  list = all_moves(black);
  EXPECT_EQ(texts(list, 0, list.end_list),
            (Texts{"b8a6", "b8c6", "g8f6", "g8h6", "a7a5", "a7a6", "b7b5", "b7b6", "c7c5", "c7c6",
                   "d7d5", "d7d6", "e7e5", "e7e6", "f7f5", "f7f6", "g7g5", "g7g6", "h7h5", "h7h6"}));
}

TEST_F(BoardMoveGen, QuietMovesScoredByTheMoversHistory) {
  history_white[KNIGHT][16] = -7;  // a3
  history_white[PAWN][28] = 42;    // e4
  history_black[PAWN][28] = 999;   // the other side's table is not read
  Bitboard b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Move_List list = all_moves(b);
  EXPECT_EQ(list.scores[find_move(list, "b1a3")], -7);
  EXPECT_EQ(list.scores[find_move(list, "e2e4")], 42);
  EXPECT_EQ(list.scores[find_move(list, "e2e3")], 0);

  history_black[KING][59] = 5;  // d8
  Bitboard k = board_from_fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  list = all_moves(k);
  EXPECT_EQ(list.scores[find_move(list, "e8d8")], 5);
  EXPECT_EQ(list.scores[find_move(list, "e8f8")], 0);
}

// Pieces pawn, knight, bishop, rook, queen, king; the queen's rays N, W, S, E, NE, NW, SW, SE;
// each capture scored victim * 10 - mover. The queen's NE ray ends on its own pawn (e5)
// with a black queen behind it, so it yields nothing.
TEST_F(BoardMoveGen, CaptureOrderAndScores) {
  Bitboard b = board_from_fen("4k2B/6q1/1p1r1n2/4P3/n2Q3b/8/1n1pprp1/R1N4K w - - 0 1");
  Move_List list;
  generate_captures_white(list, b);
  EXPECT_EQ(list.end_captures, list.end_list);
  EXPECT_EQ(texts(list, 0, list.end_list), (Texts{"e5d6", "e5f6", "c1e2", "h8g7", "a1a4", "d4d6", "d4a4",
                                                  "d4d2", "d4h4", "d4b6", "d4b2", "d4f2", "h1g2"}));
  const int scores[] = {39, 19, 8, 47, 16, 35, 15, 5, 25, 5, 15, 35, 4};
  for (int i = 0; i < list.end_list && i < 13; ++i) {
    EXPECT_EQ(list.scores[i], scores[i]) << text_of(list.moves[i]);
    EXPECT_EQ(move_kind(list.moves[i]), MOVE_CAPTURE);
    EXPECT_EQ(move_captured(list.moves[i]), b.black_name_from_coord[move_to(list.moves[i])]);
  }
  // The quiet generator appends without touching the capture section.
  generate_quiet_white(list, b);
  EXPECT_EQ(list.end_captures, 13);
  EXPECT_GT(list.end_list, 13);
}

TEST_F(BoardMoveGen, PromotionsQueenRookBishopKnightPushesFirst) {
  struct Case {
    const char* fen;
    Texts moves;
  };
  const Case cases[] = {
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
       {"a7a8q", "a7a8r", "a7a8b", "a7a8n", "a7b8q", "a7b8r", "a7b8b", "a7b8n"}},
      {"4k3/8/8/8/8/8/7p/4K1N1 b - - 0 1",
       {"h2h1q", "h2h1r", "h2h1b", "h2h1n", "h2g1q", "h2g1r", "h2g1b", "h2g1n"}},
  };
  const unsigned kinds[] = {15, 14, 13, 12, 25, 24, 23, 22};
  for (const Case& c : cases) {
    Bitboard b = board_from_fen(c.fen);
    Move_List list = all_moves(b);
    ASSERT_EQ(list.end_captures, 8) << c.fen;
    EXPECT_EQ(texts(list, 0, 8), c.moves);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(move_kind(list.moves[i]), kinds[i]) << c.fen << " " << i;
      EXPECT_EQ(move_piece(list.moves[i]), PAWN);
      EXPECT_EQ(move_captured(list.moves[i]), i < 4 ? 0u : unsigned(KNIGHT));
      EXPECT_EQ(list.scores[i], 110000);
    }
    // The pawn has no quiet move left: only the king's follow.
    for (int i = list.end_captures; i < list.end_list; ++i) EXPECT_EQ(move_piece(list.moves[i]), KING);
  }
  // e7xd8=Q, the documented word.
  Bitboard b = board_from_fen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
  Move_List list = all_moves(b);
  EXPECT_EQ(list.moves[4], 32458308u);
}

struct Castle_Case {
  const char* fen;
  bool queen_side, king_side;
};

TEST_F(BoardMoveGen, CastlingNeedsRightEmptySquaresAndSafeKingPath) {
  const Castle_Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", true, false},   // bishop on f1
      {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, true},      // only b1 attacked
      {"2r1k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", false, true},     // rook on c1
      {"r3k2r/8/8/8/8/4n3/8/R3K2R w KQkq - 0 1", false, false},  // knight on d1 and f1
      {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", false, false},  // king in check
      {"r3k2r/8/8/8/8/8/7p/R3K2R w KQkq - 0 1", true, false},    // pawn on g1
      {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", false, true},    // b1 occupied
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", false, true},      // right gone
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
      {"r3k2r/8/8/2B5/8/8/8/R3K2R b KQkq - 0 1", true, false},   // bishop on f8
      {"r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1", true, true},      // only b8 attacked
      {"r3k2r/8/8/8/8/8/8/2R1K2R b Kkq - 0 1", false, true},     // rook on c8
      {"r3k2r/8/4N3/8/8/8/8/R3K2R b KQkq - 0 1", false, false},  // knight on d8 and f8
      {"r3k2r/7P/8/8/8/8/8/R3K2R b KQkq - 0 1", true, false},    // pawn on g8
      {"rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", false, true},    // b8 occupied
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1", false, true},      // right gone
      // Rights a FEN grants without the rook in its corner: castling would conjure pieces.
      {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", false, false},
      {"4k3/8/8/8/8/8/8/N3K2P w KQ - 0 1", false, false},
      {"n3k2p/8/8/8/8/8/8/4K3 b kq - 0 1", false, false},
  };
  for (const Castle_Case& c : cases) {
    Bitboard b = board_from_fen(c.fen);
    Move_List list = all_moves(b);
    const bool white = b.colour_move == WHITE;
    const int q = find_move(list, white ? "e1c1" : "e8c8"), k = find_move(list, white ? "e1g1" : "e8g8");
    EXPECT_EQ(q >= 0, c.queen_side) << c.fen;
    EXPECT_EQ(k >= 0, c.king_side) << c.fen;
    if (q >= 0) {
      EXPECT_EQ(move_kind(list.moves[q]), MOVE_CASTLING_Q) << c.fen;
      EXPECT_EQ(list.scores[q], 110000);
    }
    if (k >= 0) {
      EXPECT_EQ(move_kind(list.moves[k]), MOVE_CASTLING_K) << c.fen;
      EXPECT_EQ(list.scores[k], 110000);
    }
  }
  // Castlings follow the king's steps, queen side first; words as documented.
  Bitboard b = board_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Move_List list = all_moves(b);
  const int q = list.end_captures;  // after a1xa8 and h1xh8
  EXPECT_EQ(texts(list, q, q + 7), (Texts{"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1c1", "e1g1"}));
  EXPECT_EQ(list.moves[q + 5], 101204160u);
  EXPECT_EQ(list.moves[q + 6], 102252800u);
}

TEST_F(BoardMoveGen, EnPassantAfterADoubleStep) {
  struct Case {
    const char* fen;
    const char* double_step;
    Texts captures;  // the en-passant moves, in order
  };
  const Case cases[] = {
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {"e5d6"}},
      {"4k3/1p6/8/P1P5/8/8/8/4K3 b - - 0 1", "b7b5", {"a5b6", "c5b6"}},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", {"d4e3"}},
      {"4k3/8/8/8/p1p5/8/1P6/4K3 w - - 0 1", "b2b4", {"a4b3", "c4b3"}},
  };
  for (const Case& c : cases) {
    Bitboard b = board_from_fen(c.fen);
    ASSERT_TRUE(play(b, c.double_step)) << c.fen;
    Move_List list = all_moves(b);
    Texts found;
    for (int i = 0; i < list.end_captures; ++i) {
      const Move m = list.moves[i];
      if (move_kind(m) != MOVE_TAKING_PASSAGE) continue;
      found.push_back(text_of(m));
      EXPECT_EQ(move_captured(m), unsigned(PAWN));
      EXPECT_EQ(list.scores[i], 110000);
    }
    EXPECT_EQ(found, c.captures) << c.fen;

    // The victim leaves every set and name array; its side loses exactly a pawn.
    const int victim = c.double_step[2] - 'a' + 8 * (c.double_step[3] - '1');
    const bool white_captures = b.colour_move == WHITE;
    const uint16_t before = white_captures ? b.value_black_material : b.value_white_material;
    ASSERT_TRUE(play(b, c.captures[0]));
    EXPECT_FALSE(b.all_piece & (U64(1) << victim));
    EXPECT_EQ(white_captures ? b.black_piece[PAWN] : b.white_piece[PAWN], 0u) << c.fen;
    EXPECT_EQ(white_captures ? b.black_name_from_coord[victim] : b.white_name_from_coord[victim], 0);
    EXPECT_EQ(before - (white_captures ? b.value_black_material : b.value_white_material), 100);
  }
}

TEST_F(BoardMoveGen, EnPassantNeverFromBadFenFields) {
  const char* fens[] = {
      // Targets one file around the board edge: h5 to "a7", a5 to "h5", and black's mirrors.
      "4k3/8/p7/7P/8/8/8/4K3 w - a7 0 1",
      "4k3/8/8/P7/7p/8/8/4K3 w - h5 0 1",
      "4k3/8/8/8/p7/7P/8/4K3 b - h2 0 1",
      "4k3/8/8/P7/7p/8/8/4K3 b - a4 0 1",
      // Coordinates the reader could not decode (255).
      "4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1",
      "4k3/8/8/8/3Pp3/8/8/4K3 b - ?3 0 1",
      // A target square without the double-stepped pawn behind it.
      "4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1",
      "4k3/8/8/8/4p3/8/8/4K3 b - d3 0 1",
  };
  for (const char* fen : fens) {
    Bitboard b = board_from_fen(fen);
    Move_List list = all_moves(b);
    for (int i = 0; i < list.end_list; ++i)
      EXPECT_NE(move_kind(list.moves[i]), MOVE_TAKING_PASSAGE) << fen << " " << text_of(list.moves[i]);
  }
  // An occupied target is captured the ordinary way, once.
  Bitboard b = board_from_fen("4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1");
  Move_List list = all_moves(b);
  const int i = find_move(list, "e5d6");
  ASSERT_GE(i, 0);
  EXPECT_EQ(move_kind(list.moves[i]), MOVE_CAPTURE);
  EXPECT_EQ(move_captured(list.moves[i]), unsigned(KNIGHT));
}

TEST_F(BoardMoveGen, ListStopsAtItsCapacity) {
  // Sixteen queens a side (and the kings) fit: 234 moves, as counted square by square.
  Bitboard crowded = board_from_fen("qKqqqQ1q/qQ1Q3q/kQ4Qq/Q3Q2q/q1Q4Q/Q6Q/q2Q3q/qQqQqQQq w - - 0 1");
  ASSERT_EQ(pop_count(crowded.white_piece[QUEEN]), 16);
  ASSERT_EQ(pop_count(crowded.black_piece[QUEEN]), 16);
  EXPECT_EQ(all_moves(crowded).end_list, 234);

  // 24 queens ringing the board have 274 moves; the list keeps the first 255.
  const char* ring[] = {"1Q1QQQQ1/Q6Q/2Q4Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQ1 w - - 0 1",
                        "1q1qqqq1/q6q/2q4q/q6q/q6q/q6q/q6q/qqqqqqq1 b - - 0 1"};
  for (const char* fen : ring) {
    Bitboard b = board_from_fen(fen);
    Move_List list = all_moves(b);
    EXPECT_EQ(list.end_captures, 0) << fen;
    ASSERT_EQ(list.end_list, MOVE_LIST_LIMIT) << fen;
    // The kept moves are the generation order's first 255: distinct queen moves, the
    // lowest queen's first.
    std::set<Move> distinct(list.moves, list.moves + list.end_list);
    EXPECT_EQ(distinct.size(), size_t(MOVE_LIST_LIMIT));
    const U64 queens = b.colour_move == WHITE ? b.white_piece[QUEEN] : b.black_piece[QUEEN];
    EXPECT_EQ(move_from(list.moves[0]), unsigned(lowest_square(queens)));
    for (int i = 0; i < list.end_list; ++i) {
      EXPECT_EQ(move_piece(list.moves[i]), QUEEN);
      EXPECT_FALSE(b.all_piece & (U64(1) << move_to(list.moves[i])));
    }
    // A full list takes nothing more and its counter does not wrap.
    if (b.colour_move == WHITE)
      generate_quiet_white(list, b);
    else
      generate_quiet_black(list, b);
    EXPECT_EQ(list.end_list, MOVE_LIST_LIMIT);
  }
}

// Pawns on rank 1 or 8 and a side without a king: nothing is read outside the tables.
TEST_F(BoardMoveGen, PawnsOnTheEdgeRanksAndNoKing) {
  // White pawns a1, h1 (rank 1) and b8, g8 (rank 8); black pawns a8, h8 and b1, g1; each
  // has an enemy knight on a diagonal it could take from a regular rank.
  const char* fen = "pP4Pp/1N4N1/8/8/8/8/1n4n1/Pp4pP w - - 0 1";
  Bitboard b = board_from_fen(fen);
  Move_List list = all_moves(b);
  Texts pawn_moves;
  for (int i = 0; i < list.end_list; ++i)
    if (move_piece(list.moves[i]) == PAWN) pawn_moves.push_back(text_of(list.moves[i]));
  // From rank 1 a pawn steps forward but captures nothing; on rank 8 it has no move.
  EXPECT_EQ(pawn_moves, (Texts{"a1a2", "h1h2"}));

  b.colour_move = BLACK;
  list = all_moves(b);
  pawn_moves.clear();
  for (int i = 0; i < list.end_list; ++i)
    if (move_piece(list.moves[i]) == PAWN) pawn_moves.push_back(text_of(list.moves[i]));
  // Black mirrored: rank 8 is its own back rank, rank 1 its promotion rank.
  EXPECT_EQ(pawn_moves, (Texts{"a8a7", "h8h7"}));

  // Castling rights without a king give no castling; the rooks still move.
  Bitboard kingless = board_from_fen("r3r3/8/8/8/8/8/8/R6R w KQkq - 0 1");
  list = all_moves(kingless);
  EXPECT_EQ(list.end_captures, 1);  // a1xa8
  EXPECT_EQ(list.end_list, 1 + 25);
  for (int i = 0; i < list.end_list; ++i) EXPECT_EQ(move_piece(list.moves[i]), ROOK);
  kingless.colour_move = BLACK;
  list = all_moves(kingless);
  for (int i = 0; i < list.end_list; ++i) EXPECT_EQ(move_piece(list.moves[i]), ROOK);
}

}  // namespace
