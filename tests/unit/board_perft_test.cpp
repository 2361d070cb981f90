// Whole-tree checks of generation, make/unmake, the check test and the key update.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "board/attacks.h"
#include "board/bits.h"
#include "board/perft.h"
#include "board_support.h"

namespace {

struct Perft_Case {
  const char* name;
  const char* fen;
  int depth;
  uint64_t nodes;
};

// Published counts, except where marked: those two FENs differ from the published
// positions, and their counts were cross-checked per root move with an independent engine.
const Perft_Case perft_cases[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"kiwipete variant (cross-checked)", "r3k2r/p1ppqpb1/bn2pnp1/3P4/1p2P3/2N2N2/PPPQBPPP/R3K2R w KQkq - 0 1",
     3, 77716},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"promotions mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"discovered promotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"middlegame (cross-checked)", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     3, 81467},
};

TEST(BoardPerft, CountsLeavesOfTheLegalTree) {
  for (const Perft_Case& c : perft_cases) {
    Bitboard b = board_from_fen(c.fen);
    EXPECT_EQ(perft(b, c.depth), c.nodes) << c.name;
  }
}

// The divide the perft tool prints: its counts add up to the tree's and its moves are the
// legal ones, each once; the initial position's depth-3 division is the published one.
TEST(BoardPerft, DivisionSplitsTheCountByLegalRootMove) {
  for (const Perft_Case& c : perft_cases) {
    Bitboard b = board_from_fen(c.fen);
    Perft_Division division;
    perft_divide(b, c.depth, division);
    uint64_t total = 0;
    std::set<Move> moves;
    for (int i = 0; i < division.count; ++i) {
      total += division.nodes[i];
      moves.insert(division.moves[i]);
    }
    EXPECT_EQ(total, c.nodes) << c.name;
    EXPECT_EQ(static_cast<uint64_t>(division.count), perft(b, 1)) << c.name;
    EXPECT_EQ(moves.size(), static_cast<size_t>(division.count)) << c.name;
  }
  Bitboard b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Perft_Division division;
  perft_divide(b, 3, division);
  std::map<std::string, uint64_t> got;
  for (int i = 0; i < division.count; ++i) got[text_of(division.moves[i])] = division.nodes[i];
  const std::map<std::string, uint64_t> published = {
      {"a2a3", 380}, {"b2b3", 420}, {"c2c3", 420}, {"d2d3", 539}, {"e2e3", 599}, {"f2f3", 380}, {"g2g3", 420},
      {"h2h3", 380}, {"a2a4", 420}, {"b2b4", 421}, {"c2c4", 441}, {"d2d4", 560}, {"e2e4", 600}, {"f2f4", 401},
      {"g2g4", 421}, {"h2h4", 420}, {"b1a3", 400}, {"b1c3", 440}, {"g1f3", 440}, {"g1h3", 400}};
  EXPECT_EQ(got, published);
}

// Black to move with every castling right, rooks facing rooks: root moves take a right
// from either side (a rook leaves or is taken, the king moves or castles), and each one's
// count needs the rights put back after the one before. Cross-checked per move with an
// independent engine.
TEST(BoardPerft, DivisionFromBlackWhoseMovesChangeCastlingRights) {
  Bitboard b = board_from_fen("r3k2r/1p4p1/8/8/8/8/1P4P1/R3K2R b KQkq - 0 1");
  Perft_Division division;
  perft_divide(b, 3, division);
  std::map<std::string, uint64_t> got;
  for (int i = 0; i < division.count; ++i) got[text_of(division.moves[i])] = division.nodes[i];
  const std::map<std::string, uint64_t> expected = {
      {"a8a1", 99}, {"a8a2", 596}, {"a8a3", 762}, {"a8a4", 774}, {"a8a5", 811}, {"a8a6", 841}, {"a8a7", 680},
      {"a8b8", 612}, {"a8c8", 781}, {"a8d8", 698}, {"b7b5", 761}, {"b7b6", 762}, {"e8c8", 643}, {"e8d7", 993},
      {"e8d8", 700}, {"e8e7", 1048}, {"e8f7", 966}, {"e8f8", 672}, {"e8g8", 672}, {"g7g5", 761}, {"g7g6", 762},
      {"h8f8", 697}, {"h8g8", 611}, {"h8h1", 102}, {"h8h2", 618}, {"h8h3", 786}, {"h8h4", 798}, {"h8h5", 836},
      {"h8h6", 867}, {"h8h7", 707}};
  EXPECT_EQ(got, expected);
}

// Consistency of the record against itself: sets, names and occupancy agree.
::testing::AssertionResult record_consistent(const Bitboard& b) {
  if (b.all_piece != (b.all_white_piece | b.all_black_piece) || (b.all_white_piece & b.all_black_piece))
    return ::testing::AssertionFailure() << "occupancy sets disagree";
  if (b.white_piece[0] || b.black_piece[0])
    return ::testing::AssertionFailure() << "piece set 0 is not empty";
  U64 white = 0, black = 0;
  for (int n = 1; n <= 6; ++n) {
    white |= b.white_piece[n];
    black |= b.black_piece[n];
  }
  if (white != b.all_white_piece || black != b.all_black_piece)
    return ::testing::AssertionFailure() << "piece sets do not make up the side's set";
  for (int s = 0; s < 64; ++s) {
    const U64 bit = U64(1) << s;
    const int w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
    if ((w == 0) != !(white & bit) || (w && !(b.white_piece[w] & bit)))
      return ::testing::AssertionFailure() << "white name on square " << s;
    if ((k == 0) != !(black & bit) || (k && !(b.black_piece[k] & bit)))
      return ::testing::AssertionFailure() << "black name on square " << s;
  }
  return ::testing::AssertionSuccess();
}

// Every node: the record is consistent, material is what the sets add up to, the key
// update after each make equals the full key, and unmake gives back the record byte for byte.
void walk(Bitboard& b, int depth, uint8_t ply, const std::string& path, int& failures) {
  if (failures > 5) return;
  const bool consistent = record_consistent(b);
  EXPECT_TRUE(consistent) << path;
  EXPECT_EQ(b.value_white_material, material_sum(b.white_piece)) << path;
  EXPECT_EQ(b.value_black_material, material_sum(b.black_piece)) << path;
  if (!consistent) ++failures;
  if (depth == 0) return;
  Move_List list = all_moves(b);
  for (int i = 0; i < list.end_list; ++i) {
    Bitboard before;
    std::memcpy(&before, &b, sizeof b);
    const uint8_t colour = b.colour_move;
    const std::string here = path + " " + text_of(list.moves[i]);
    bool legal;
    if (colour == WHITE) {
      make_move_white(undo_stack, b, i, ply, list);
      legal = !king_check_white(b);
    } else {
      make_move_black(undo_stack, b, i, ply, list);
      legal = !king_check_black(b);
    }
    update_hash_key(b, colour, list.moves[i], undo_stack[ply]);
    Bitboard full = b;
    compute_hash_key(full);
    EXPECT_EQ(b.hash_key, full.hash_key) << "key update after" << here;
    if (b.hash_key != full.hash_key) ++failures;
    // The illegal moves are made and taken back too, as the search does.
    if (legal) walk(b, depth - 1, static_cast<uint8_t>(ply + 1), here, failures);
    if (colour == WHITE)
      unmake_move_white(undo_stack, b, i, ply, list);
    else
      unmake_move_black(undo_stack, b, i, ply, list);
    b.hash_key = before.hash_key;
    const bool restored = std::memcmp(&before, &b, sizeof b) == 0;
    EXPECT_TRUE(restored) << "unmake of" << here;
    if (!restored) ++failures;
  }
}

TEST(BoardPerft, TreeWalkKeepsRecordKeyAndMaterialExact) {
  init_zobrist_keys();
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      // En passant both ways, with stale coordinates left over after the replies.
      "4k3/2p1p3/8/3P1P2/1p1p4/8/2P1P3/4K3 w - - 0 1",
      // Rooks taking rooks in the corners, against every castling right.
      "r3k2r/1p4p1/8/8/8/8/1P4P1/R3K2R b KQkq - 0 1",
  };
  for (const char* fen : fens) {
    Bitboard b = board_from_fen(fen);
    int failures = 0;
    walk(b, 3, 0, fen, failures);
  }
}

}  // namespace
