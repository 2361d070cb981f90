#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include <vector>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board_support.h"
#include "board/minor_squares.h"
#include "eval/eval.h"
#include "eval_reference.h"
#include "uci/fen.h"

namespace {

int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

uint8_t code_of(char c) {
  switch (c | 0x20) {
    case 'p': return PAWN;
    case 'n': return KNIGHT;
    case 'b': return BISHOP;
    case 'r': return ROOK;
    case 'q': return QUEEN;
    default: return KING;
  }
}

void place(Bitboard& b, bool white, uint8_t code, int s) {
  U64 bit = U64(1) << s;
  if (white) {
    b.white_piece[code] |= bit;
    b.all_white_piece |= bit;
    b.white_name_from_coord[s] = code;
  } else {
    b.black_piece[code] |= bit;
    b.all_black_piece |= bit;
    b.black_name_from_coord[s] = code;
  }
  b.all_piece |= bit;
  b.value_minor_squares = minor_square_sum(b);
}

void set_material(Bitboard& b) {
  b.value_white_material = material_sum(b.white_piece);
  b.value_black_material = material_sum(b.black_piece);
  b.value_minor_squares = minor_square_sum(b);
}

// Pieces as "Ke1" (white, upper case) or "pe7" (black); material follows the pieces.
Bitboard position(std::initializer_list<const char*> pieces) {
  Bitboard b;
  std::memset(&b, 0, sizeof b);
  for (const char* p : pieces) place(b, p[0] >= 'A' && p[0] <= 'Z', code_of(p[0]), sq(p + 1));
  set_material(b);
  return b;
}

// Middlegame regime for both sides whatever stands on the board.
Bitboard middlegame(std::initializer_list<const char*> pieces) {
  Bitboard b = position(pieces);
  b.value_white_material = b.value_black_material = 4800;
  return b;
}

Bitboard from_fen(const std::string& fen) {
  Bitboard b;
  read_fen("position fen " + fen, b);
  set_material(b);
  return b;
}

// Colours exchanged and the board turned upside down.
Bitboard flipped(const Bitboard& b) {
  Bitboard f;
  std::memset(&f, 0, sizeof f);
  for (int s = 0; s < 64; ++s) {
    if (b.white_name_from_coord[s]) place(f, false, b.white_name_from_coord[s], s ^ 56);
    if (b.black_name_from_coord[s]) place(f, true, b.black_name_from_coord[s], s ^ 56);
  }
  f.value_white_material = b.value_black_material;
  f.value_black_material = b.value_white_material;
  f.colour_move = other_colour(b.colour_move);
  return f;
}

std::string describe(const Bitboard& b) {
  std::string out;
  for (int r = 7; r >= 0; --r) {
    for (int f = 0; f < 8; ++f) {
      int s = r * 8 + f;
      const char* letters = " pnbrqk";
      out += b.white_name_from_coord[s] ? char(letters[b.white_name_from_coord[s]] - 32)
             : b.black_name_from_coord[s] ? letters[b.black_name_from_coord[s]] : '.';
    }
    out += '/';
  }
  return out + " material " + std::to_string(b.value_white_material) + "/" +
         std::to_string(b.value_black_material);
}

struct Case {
  const char* name;
  Bitboard board;
  int32_t expected;
};

void expect_scores_as_given(std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(positional_value(c.board), c.expected) << c.name << ": " << describe(c.board);
}

// Also checks that the colour-flipped position scores the opposite.
void expect_scores(std::initializer_list<Case> cases) {
  expect_scores_as_given(cases);
  for (const Case& c : cases) EXPECT_EQ(positional_value(flipped(c.board)), -c.expected) << c.name << " flipped";
}

TEST(PositionalValue, OpeningPositions) {
  EXPECT_EQ(positional_value(from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")), 0);
  // +20 for e4 in the centre table, -20 for the hole it leaves in front of the king.
  EXPECT_EQ(positional_value(from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")), 0);
  // One side's knight out: its table value (f3 / f6: 12; 0 on the back rank), in white's view.
  EXPECT_EQ(positional_value(from_fen("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1")), 12);
  EXPECT_EQ(positional_value(from_fen("rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1 1")), -12);
}

// The whole static score adds the material balance, white's minus black's, to the
// positional part; a missing back-rank knight changes nothing positional.
TEST(StaticScore, AddsTheMaterialBalanceInWhitesView) {
  struct {
    const char* fen;
    int32_t score;
  } cases[] = {
      {"r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 400},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R w KQkq - 0 1", -400},
      {"rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKB1R w KQkq - 0 1", -412},
  };
  for (const auto& c : cases) EXPECT_EQ(static_score(from_fen(c.fen)), c.score) << c.fen;
}

// Kd4 and Pe4 against a lone king: at 1800 black material the endgame king and pawn tables
// (3 + 11), at 1801 the middlegame king with an empty shield (-20 - 60) and the centre
// table (20); the free pawn always adds 10 + 10 + 10 + 25.
TEST(PositionalValue, PhaseSwitchesAtOpponentMaterial1800) {
  Bitboard b = position({"Kd4", "Pe4", "ka8"});
  b.value_black_material = 1800;
  Bitboard over = b;
  over.value_black_material = 1801;
  expect_scores({{"1800", b, 69}, {"1801", over, -5}});
}

// A full row of pawns on rank 2 (220 for their free files, all tables 0 there), kings and
// rooks on rank 1, a lone black king in its endgame regime: king table plus trap.
TEST(PositionalValue, TrappedRook) {
  auto with = [](const char* king, const char* rook) {
    Bitboard b = position({"Pa2", "Pb2", "Pc2", "Pd2", "Pe2", "Pf2", "Pg2", "Ph2", "ke8"});
    place(b, true, KING, sq(king));
    place(b, true, ROOK, sq(rook));
    set_material(b);
    b.value_black_material = 4800;
    return b;
  };
  expect_scores({
      {"Kg1 Rh1", with("g1", "h1"), 200},
      {"Kf1 Rg1", with("f1", "g1"), 170},
      {"Kf1 Rh1", with("f1", "h1"), 170},
      {"Kg1 Rf1", with("g1", "f1"), 250},
      {"Kh1 Rg1", with("h1", "g1"), 240},
      {"Kb1 Ra1", with("b1", "a1"), 200},
      {"Kc1 Rb1", with("c1", "b1"), 190},
      {"Kd1 Ra1", with("d1", "a1"), 170},
      {"Ka1 Rb1", with("a1", "b1"), 240},
      {"Kc1 Rd1", with("c1", "d1"), 240},
      {"Ke1 Rh1", with("e1", "h1"), 220},
      {"Ke1 Ra1", with("e1", "a1"), 220},
  });
}

// The shield squares are read by number, so beside the a- and h-files they wrap to the far
// file; the wrap does not mirror between the colours. A lone king of the other side gives a
// constant (+60 for ke8, -60 for Ke1), and each shield pawn is held by an enemy pawn on its
// file so that it scores nothing itself.
TEST(PositionalValue, KingShieldWrapsExceptBesideCornerKings) {
  expect_scores({
      {"Kb1, a2 only", middlegame({"ke8", "Kb1", "Pa2", "pa7"}), 60 + 30 - 40},
      {"Ka1, h1 exempt", middlegame({"ke8", "Ka1", "Pa2", "Pb2", "pa7", "pb7"}), 60 + 20},
      {"Kh1, a3 exempt", middlegame({"ke8", "Kh1", "Pg2", "Ph2", "pg7", "ph7"}), 60 + 20},
  });
  expect_scores_as_given({
      {"Ka2, h2 counts", middlegame({"ke8", "Ka2", "Pa3", "Pb3", "Ph2", "pa7", "pb7", "ph7"}), 60 - 15},
      {"Ka2, no h2", middlegame({"ke8", "Ka2", "Pa3", "Pb3", "pa7", "pb7"}), 60 - 15 - 20},
      {"Kh2, a4 counts", middlegame({"ke8", "Kh2", "Pg3", "Ph3", "Pa4", "pg7", "ph7", "pa7"}), 60 - 15},
      {"Kh2, no a4", middlegame({"ke8", "Kh2", "Pg3", "Ph3", "pg7", "ph7"}), 60 - 15 - 20},
      {"ka7, h5 counts", middlegame({"Ke1", "ka7", "pa6", "pb6", "ph5", "Pa2", "Pb2", "Ph2"}), -60 + 15},
      {"ka7, no h5", middlegame({"Ke1", "ka7", "pa6", "pb6", "Pa2", "Pb2"}), -60 + 15 + 20},
      {"kh7, a7 counts", middlegame({"Ke1", "kh7", "pg6", "ph6", "pa7", "Pg2", "Ph2", "Pa2"}), -60 + 15},
      {"kh7, no a7", middlegame({"Ke1", "kh7", "pg6", "ph6", "Pg2", "Ph2"}), -60 + 15 + 20},
  });
}

// White Ke8 reads its shield at 67..69, which lie in black_name_from_coord[3..5] of the record:
// the black pawns there must not count. Ke8: -20 - 60; ka8: -20 + 40; pawns d1, e1, f1: -30 each.
TEST(PositionalValue, KingOnTheFarRankFindsNoShieldOffTheBoard) {
  expect_scores({{"Ke8 vs pd1 pe1 pf1", middlegame({"Ke8", "ka8", "pd1", "pe1", "pf1"}), -150}});
}

// Kings on e1 and e8 in the middlegame regime cancel out (-60 + 60); each case adds pieces.
TEST(PositionalValue, PawnStructureRooksAndMinorPieces) {
  expect_scores({
      {"kings only", middlegame({"Ke1", "ke8"}), 0},
      {"passed e5", middlegame({"Ke1", "ke8", "Pe5"}), 60},
      {"black passed e4", middlegame({"Ke1", "ke8", "pe4"}), -60},
      {"passed h5", middlegame({"Ke1", "ke8", "Ph5"}), 50},
      {"passed a4", middlegame({"Ke1", "ke8", "Pa4"}), 45},
      {"black passed a5", middlegame({"Ke1", "ke8", "pa5"}), -45},
      {"e5 blocked by e6", middlegame({"Ke1", "ke8", "Pe5", "pe6"}), -15},
      {"e5 beside d6", middlegame({"Ke1", "ke8", "Pe5", "pd6"}), 20 - 35},
      {"doubled", middlegame({"Ke1", "ke8", "Pc2", "Pc3", "pc7"}), -10},
      {"tripled", middlegame({"Ke1", "ke8", "Pc2", "Pc3", "Pc4", "pc7"}), -10},
      {"black doubled", middlegame({"Ke1", "ke8", "Pc2", "pc6", "pc7"}), 10},
      {"rook open file", middlegame({"Ke1", "ke8", "Ra4"}), 7},
      {"two rooks, ranks ignored", middlegame({"Ke1", "ke8", "Ra4", "Rc4"}), 14},
      {"rook between pawns", middlegame({"Ke1", "ke8", "Ra4", "pa6", "Pa2"}), 3},
      {"rook reaches the king", middlegame({"Ke1", "ke8", "Re4"}), 6},
      {"black rook", middlegame({"Ke1", "ke8", "ra4"}), -7},
      {"bishop d4", middlegame({"Ke1", "ke8", "Bd4"}), 14},
      {"knight d5", middlegame({"Ke1", "ke8", "Nd5"}), 14},
      {"knight a4", middlegame({"Ke1", "ke8", "Na4"}), 0},
      {"black knight d4", middlegame({"Ke1", "ke8", "nd4"}), -14},
      {"queen", middlegame({"Ke1", "ke8", "Qd4", "qd5"}), 0},
  });
}

// Without kings both king squares count as a1: white pawns take the queen-side table
// (d4: 16), black pawns the centre table (d5: 20).
TEST(PositionalValue, MissingKingsCountAsA1) {
  EXPECT_EQ(positional_value(middlegame({"Pd4", "pd5"})), 16 - 20);
}

// The evaluation is antisymmetric under the colour flip wherever the tables mirror, i.e.
// away from the h-file bishop squares and the shield wrap of kings on the a/h files.
TEST(PositionalValue, ColourFlipNegatesTheScore) {
  std::mt19937 rng(20240611);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  auto king_square = [&](Bitboard& b) {
    for (;;) {
      int s = pick(64), f = s & 7;
      bool corner = s == 0 || s == 7 || s == 56 || s == 63;
      if ((f != 0 && f != 7) || corner)
        if (!(b.all_piece & (U64(1) << s))) return s;
    }
  };
  for (int n = 0; n < 400; ++n) {
    Bitboard b;
    std::memset(&b, 0, sizeof b);
    place(b, true, KING, king_square(b));
    place(b, false, KING, king_square(b));
    int count = pick(24);
    for (int i = 0; i < count; ++i) {
      uint8_t code = static_cast<uint8_t>(1 + pick(5));
      int s = pick(64), r = s >> 3;
      if (b.all_piece & (U64(1) << s)) continue;
      if (code == PAWN && (r == 0 || r == 7)) continue;
      if (code == BISHOP && (s & 7) == 7 && r >= 1 && r <= 6) continue;
      place(b, pick(2) == 0, code, s);
    }
    set_material(b);
    ASSERT_EQ(positional_value(flipped(b)), -positional_value(b)) << describe(b);
  }
}

// A white bishop on h5..h7 earns 10 that a black bishop on the mirrored square does not.
TEST(PositionalValue, HFileBishopsBreakTheSymmetry) {
  struct {
    const char* square;
    int32_t asymmetry;
  } cases[] = {{"h2", 0}, {"h3", 0}, {"h4", 0}, {"h5", 10}, {"h6", 10}, {"h7", 10}};
  for (const auto& c : cases) {
    Bitboard b = middlegame({"Ke1", "ke8"});
    place(b, true, BISHOP, sq(c.square));
    EXPECT_EQ(positional_value(b) + positional_value(flipped(b)), c.asymmetry) << c.square;
  }
}

// The fast evaluation (pawn-structure cache, file reach by table) against the plain
// reference, on every position twice: once as it comes and once more in reverse order, when
// most cached entries were replaced in between and some are still held.
void expect_matches_reference(const std::vector<Bitboard>& boards) {
  for (int pass = 0; pass < 2; ++pass)
    for (size_t n = 0; n < boards.size(); ++n) {
      const Bitboard& b = boards[pass == 0 ? n : boards.size() - 1 - n];
      ASSERT_EQ(positional_value(b), reference_positional_value(b)) << describe(b);
    }
}

// Whatever the evaluation keeps between calls is found by the squares it depends on: here
// every position has pieces on the same squares (two files full, kings apart), so entries of
// other positions keep turning up where a position looks for its own. Half the positions
// keep the rooks on d4 and f5 and vary every colour, half keep the colours and vary the kinds.
TEST(PositionalValueMatchesReference, SameSquaresOtherPieces) {
  std::mt19937 rng(1312);
  const uint8_t kinds[] = {PAWN, KNIGHT, ROOK};
  std::vector<Bitboard> boards;
  for (int n = 0; n < 4000; ++n) {
    Bitboard b;
    std::memset(&b, 0, sizeof b);
    place(b, true, KING, sq("a1"));
    place(b, false, KING, sq("h8"));
    for (int rank = 0; rank < 8; ++rank)
      for (int file : {3, 5}) {
        const int s = rank * 8 + file;
        if (n % 2 == 0)
          place(b, rng() % 2 == 0, s == sq("d4") || s == sq("f5") ? kinds[2] : kinds[rng() % 2], s);
        else
          place(b, rank < 4, kinds[rng() % 3], s);
      }
    set_material(b);
    boards.push_back(b);
  }
  expect_matches_reference(boards);
}

// Any placement, pawns on the first and last ranks and missing kings included, and material
// counts on both sides of the endgame switch.
TEST(PositionalValueMatchesReference, RandomPlacements) {
  std::mt19937 rng(7081);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  std::vector<Bitboard> boards;
  for (int n = 0; n < 20000; ++n) {
    Bitboard b;
    std::memset(&b, 0, sizeof b);
    for (bool white : {true, false}) {
      if (pick(20) == 0) continue;
      int s = pick(64);
      if (!(b.all_piece & (U64(1) << s))) place(b, white, KING, s);
    }
    const int count = pick(33);
    for (int i = 0; i < count; ++i) {
      // Pawns half the time: the structures are what the cache holds.
      const uint8_t code = static_cast<uint8_t>(pick(2) ? PAWN : 1 + pick(5));
      const int s = pick(64);
      if (!(b.all_piece & (U64(1) << s))) place(b, pick(2) == 0, code, s);
    }
    set_material(b);
    if (pick(2)) b.value_white_material = static_cast<uint16_t>(1790 + pick(21));
    if (pick(2)) b.value_black_material = static_cast<uint16_t>(1790 + pick(21));
    boards.push_back(b);
  }
  expect_matches_reference(boards);
}

// Random legal games from a few openings and middlegames to the end or 300 plies: the
// positions a search meets, with pawn structures that repeat and kings that move.
TEST(PositionalValueMatchesReference, PlayedOutGames) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
  };
  std::mt19937 rng(4242);
  std::vector<Bitboard> boards;
  for (int game = 0; game < 40; ++game) {
    Bitboard b = board_from_fen(starts[game % 4]);
    for (int ply = 0; ply < 300; ++ply) {
      boards.push_back(b);
      const Move_List list = all_moves(b);
      std::vector<int> legal;
      for (int i = 0; i < list.end_list; ++i) {
        Bitboard after = b;
        if (b.colour_move == WHITE)
          make_move_white(undo_stack, after, i, 0, list);
        else
          make_move_black(undo_stack, after, i, 0, list);
        if (!(b.colour_move == WHITE ? king_check_white(after) : king_check_black(after))) legal.push_back(i);
      }
      if (legal.empty()) break;
      const int i = legal[rng() % legal.size()];
      if (b.colour_move == WHITE)
        make_move_white(undo_stack, b, i, 0, list);
      else
        make_move_black(undo_stack, b, i, 0, list);
    }
  }
  expect_matches_reference(boards);
}

}  // namespace
