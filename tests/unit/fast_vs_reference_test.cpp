// The engine's fast generators, check test (and when it may be skipped), make/unmake and
// move order against the plain straightforward versions (reference.h), exactly, on random
// placements and on positions of randomly played-out games.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/bits.h"
#include "board/tables.h"
#include "board_support.h"
#include "reference.h"
#include "search/ordering.h"

namespace {

// Own generator: the engine's rand() also draws the Zobrist keys.
struct Random {
  uint64_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Kings mostly present, any other piece anywhere (pawns on the edge ranks too), any
// castling rights, and en-passant fields that are right, stale or garbage.
Bitboard random_placement(Random& r) {
  std::string rows[8];
  char board[64];
  std::memset(board, 0, sizeof board);
  const char pieces[] = "PNBRQPPPpnbrqppp";
  for (const char king : {'K', 'k'}) {
    if (r.below(20) == 0) continue;
    board[r.below(64)] = king;
  }
  const int count = r.below(26);
  for (int k = 0; k < count; ++k) {
    const int s = r.below(64);
    if (!board[s]) board[s] = pieces[r.below(16)];
  }
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = board[rank * 8 + file];
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += r.below(2) ? " w " : " b ";
  std::string castling;
  if (r.below(2)) castling += 'K';
  if (r.below(2)) castling += 'Q';
  if (r.below(2)) castling += 'k';
  if (r.below(2)) castling += 'q';
  fen += castling.empty() ? "-" : castling;
  fen += " - 0 1";
  Bitboard b = board_from_fen(fen);
  const int ep = r.below(4);
  if (ep == 1) {
    b.taking_passage_yes = 1;
    b.taking_passage_x = static_cast<uint8_t>(r.below(8));
    b.taking_passage_y = static_cast<uint8_t>(r.below(2) ? (b.colour_move == WHITE ? 5 : 2) : r.below(8));
  } else if (ep == 2) {
    b.taking_passage_yes = 1;
    b.taking_passage_x = b.taking_passage_y = 255;
  }
  return b;
}

::testing::AssertionResult same_lists(const Move_List& fast, const Move_List& ref, int end) {
  if (fast.end_captures != ref.end_captures || fast.end_list != ref.end_list)
    return ::testing::AssertionFailure() << "ends " << int(fast.end_captures) << "/" << int(fast.end_list)
                                         << " against " << int(ref.end_captures) << "/" << int(ref.end_list);
  for (int i = 0; i < end; ++i)
    if (fast.moves[i] != ref.moves[i] || fast.scores[i] != ref.scores[i])
      return ::testing::AssertionFailure() << "index " << i << ": " << text_of(fast.moves[i]) << " "
                                           << fast.scores[i] << " against " << text_of(ref.moves[i]) << " "
                                           << ref.scores[i];
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_record(const Bitboard& a, const Bitboard& b) {
  const bool same =
      a.all_piece == b.all_piece && a.all_white_piece == b.all_white_piece &&
      a.all_black_piece == b.all_black_piece && !std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) &&
      !std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) &&
      !std::memcmp(a.white_name_from_coord, b.white_name_from_coord, 64) &&
      !std::memcmp(a.black_name_from_coord, b.black_name_from_coord, 64) && a.colour_move == b.colour_move &&
      a.taking_passage_yes == b.taking_passage_yes && a.taking_passage_x == b.taking_passage_x &&
      a.taking_passage_y == b.taking_passage_y && a.castling_Q == b.castling_Q && a.castling_K == b.castling_K &&
      a.castling_q == b.castling_q && a.castling_k == b.castling_k && a.hash_key == b.hash_key &&
      a.value_white_material == b.value_white_material && a.value_black_material == b.value_black_material;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "records differ";
}

// Captures as the search calls them (also with the enemy set thinned as the quiescence
// search does), then the quiet moves after them, for one colour.
::testing::AssertionResult same_generation(const Bitboard& position, bool white, Random& r) {
  Bitboard b = position;
  U64& enemy = white ? b.all_black_piece : b.all_white_piece;
  const U64* enemy_piece = white ? b.black_piece : b.white_piece;
  const int thinning = r.below(5);
  if (thinning >= 1) enemy &= ~enemy_piece[PAWN];
  if (thinning >= 2) enemy &= ~(enemy_piece[KNIGHT] | enemy_piece[BISHOP]);
  if (thinning >= 3) enemy &= ~enemy_piece[ROOK];
  Move_List fast, ref;
  std::memset(&fast, 0xA5, sizeof fast);
  std::memset(&ref, 0xA5, sizeof ref);
  if (white) {
    generate_captures_white(fast, b);
    reference::generate_captures_white(ref, b);
  } else {
    generate_captures_black(fast, b);
    reference::generate_captures_black(ref, b);
  }
  ::testing::AssertionResult captures = same_lists(fast, ref, ref.end_list);
  if (!captures) return captures << " (captures, thinning " << thinning << ")";
  b = position;
  if (white) {
    generate_quiet_white(fast, b);
    reference::generate_quiet_white(ref, b);
  } else {
    generate_quiet_black(fast, b);
    reference::generate_quiet_black(ref, b);
  }
  ::testing::AssertionResult quiet = same_lists(fast, ref, ref.end_list);
  if (!quiet) return quiet << " (quiet moves)";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_checks(const Bitboard& b) {
  if (king_check_white(b) != (reference::king_check_white(b) != 0)) return ::testing::AssertionFailure() << "white king";
  if (king_check_black(b) != (reference::king_check_black(b) != 0)) return ::testing::AssertionFailure() << "black king";
  for (int s = SQ_C1; s <= SQ_G1; ++s)
    if (attacked_by_black(s, b) != (reference::square_attacked_by_black(s, b) != 0))
      return ::testing::AssertionFailure() << "square " << s << " by black";
  for (int s = SQ_C8; s <= SQ_G8; ++s)
    if (attacked_by_white(s, b) != (reference::square_attacked_by_white(s, b) != 0))
      return ::testing::AssertionFailure() << "square " << s << " by white";
  return ::testing::AssertionSuccess();
}

// Every generated move of either colour, made and unmade by both versions, whichever side
// the record says is to move (unmake sets the side to move itself).
::testing::AssertionResult same_make_unmake(const Bitboard& position) {
  for (const bool white : {true, false}) {
    Move_List list;
    if (white) {
      generate_captures_white(list, position);
      generate_quiet_white(list, position);
    } else {
      generate_captures_black(list, position);
      generate_quiet_black(list, position);
    }
    const U64 exposure = white ? king_exposure_white(position) : king_exposure_black(position);
    for (int i = 0; i < list.end_list; ++i) {
      Bitboard fast = position, ref = position;
      Undo fast_undo[2], ref_undo[2];
      if (white) {
        make_move_white(fast_undo, fast, i, 1, list);
        reference::make_move_white(ref_undo, ref, i, 1, list);
      } else {
        make_move_black(fast_undo, fast, i, 1, list);
        reference::make_move_black(ref_undo, ref, i, 1, list);
      }
      if (!same_record(fast, ref)) return ::testing::AssertionFailure() << "after making " << text_of(list.moves[i]);
      // The reference make leaves the sums alone; their reference is the sum from the sets.
      if (fast.value_minor_squares != minor_square_sum(fast))
        return ::testing::AssertionFailure() << "minor square sums after making " << text_of(list.moves[i]);
      if (!same_checks(fast)) return ::testing::AssertionFailure() << "check test after " << text_of(list.moves[i]);
      // Skipping the full test must never hide an attacked king.
      if (!king_test_needed(exposure, list.moves[i]) &&
          (white ? reference::king_check_white(fast) : reference::king_check_black(fast)))
        return ::testing::AssertionFailure() << "king test skipped after " << text_of(list.moves[i]);
      if (white) {
        unmake_move_white(fast_undo, fast, i, 1, list);
        reference::unmake_move_white(ref_undo, ref, i, 1, list);
      } else {
        unmake_move_black(fast_undo, fast, i, 1, list);
        reference::unmake_move_black(ref_undo, ref, i, 1, list);
      }
      if (!same_record(fast, ref) || fast.value_minor_squares != position.value_minor_squares)
        return ::testing::AssertionFailure() << "after unmaking " << text_of(list.moves[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

// A killer or hash move drawn from the list, from nowhere, or empty.
Move some_move(const Move_List& list, Random& r) {
  const int pick = r.below(6);
  if (pick == 0 || list.end_list == 0) return 0;
  if (pick == 1) return pack_move(0, MOVE_QUIET, 1, 2, BISHOP);
  return list.moves[r.below(list.end_list)];
}

// The node order handed out move by move against the whole order at once, including the
// entries a cut-off after move i leaves in place for the history update.
::testing::AssertionResult same_order(const Bitboard& b, Random& r) {
  Move_List list = all_moves(b);
  const uint8_t ply = static_cast<uint8_t>(r.below(KILLER_PLIES));
  killer_1[ply] = some_move(list, r);
  do killer_2[ply] = some_move(list, r);
  while (killer_2[ply] != 0 && killer_2[ply] == killer_1[ply]);
  const bool hit = r.below(3) != 0;
  const Move hash_move = some_move(list, r);
  Move_List ref = list, fast = list;
  reference::order_moves(ref, killer_1[ply], killer_2[ply], hit, hash_move);
  Move_Order order;
  start_order(fast, order, ply, hit, hash_move);
  const int cut = r.below(list.end_list + 1);
  for (int i = 0; i < cut; ++i) next_in_order(fast, order, i);
  ::testing::AssertionResult result = same_lists(fast, ref, cut);
  if (!result) return result << " (cut after " << cut << ", killers " << text_of(killer_1[ply]) << " "
                             << text_of(killer_2[ply]) << ", hash " << hit << " " << text_of(hash_move) << ")";
  // Captures alone, one step per capture tried, as the quiescence search orders them.
  Move_List captures = list, sorted = list;
  reference::sort_section(sorted, 0, sorted.end_captures);
  for (int i = 0; i < captures.end_captures; ++i) sort_step(captures, i, captures.end_captures);
  result = same_lists(captures, sorted, sorted.end_captures);
  if (!result) return result << " (capture steps)";
  return ::testing::AssertionSuccess();
}

class FastVsReference : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    std::memset(history_white, 0, sizeof history_white);
    std::memset(history_black, 0, sizeof history_black);
    std::memset(killer_1, 0, sizeof killer_1);
    std::memset(killer_2, 0, sizeof killer_2);
  }
  // History with many equal values, so the exchange sort's handling of ties matters.
  static void random_history(Random& r) {
    for (int p = 0; p < 7; ++p)
      for (int s = 0; s < 64; ++s) {
        history_white[p][s] = r.below(3) ? r.below(5) - 2 : static_cast<int32_t>(r.next() % 2001) - 1000;
        history_black[p][s] = r.below(3) ? r.below(5) - 2 : static_cast<int32_t>(r.next() % 2001) - 1000;
      }
  }
  static ::testing::AssertionResult compare_all(const Bitboard& b, Random& r) {
    for (const bool white : {true, false}) {
      ::testing::AssertionResult g = same_generation(b, white, r);
      if (!g) return g << (white ? " white" : " black");
    }
    ::testing::AssertionResult c = same_checks(b);
    if (!c) return c;
    ::testing::AssertionResult m = same_make_unmake(b);
    if (!m) return m;
    return same_order(b, r);
  }
};

// Scores for the sort tests: mostly a few values, so ties are everywhere; also runs that
// rise (a record at every entry) or fall, and the extreme values.
int32_t sort_score(Random& r, int kind, int k) {
  switch (kind) {
    case 0: return 0;
    case 1: return r.below(2);
    case 2: return r.below(3) - 1;
    case 3: return r.below(6) * 1000 - 2000;
    case 4: return static_cast<int32_t>(r.next());
    case 5: return k / (1 + r.below(3));
    case 6: return -k;
    default: {
      const int32_t extreme[] = {INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX - 1, INT32_MAX};
      return extreme[r.below(6)];
    }
  }
}
constexpr int SORT_SCORE_KINDS = 8;

Move_List random_sort_list(Random& r, int n, int end_captures, int kind) {
  Move_List list;
  // Distinct words, and marks past the end that no step may touch.
  for (int k = 0; k < MOVE_LIST_SIZE; ++k) {
    list.moves[k] = static_cast<Move>(k + 1) * 0x9E3779B1u;
    list.scores[k] = k < n ? sort_score(r, kind, k) : 77;
  }
  list.end_captures = static_cast<uint8_t>(end_captures);
  list.end_list = static_cast<uint8_t>(n);
  return list;
}

// Every step from every start index, both on lists the earlier steps left (as the
// searches use them) and on fresh unsorted ones, with end short of the list's end too.
TEST_F(FastVsReference, SortStepsOnRandomLists) {
  Random r{0x3C6EF372FE94F82BULL};
  const int long_lengths[] = {100, 200, 255};
  for (int n = 0; n < 67; ++n)
    for (int kind = 0; kind < SORT_SCORE_KINDS; ++kind)
      for (int round = 0; round < 4; ++round) {
        const int length = n < 64 ? n : long_lengths[n - 64];
        Move_List fast = random_sort_list(r, length, 0, kind);
        const int end = round == 3 && length > 0 ? r.below(length + 1) : length;
        Move_List ref = fast;
        for (int i = 0; i < end; ++i) {
          sort_step(fast, i, end);
          reference::sort_step(ref, i, end);
          ASSERT_TRUE(same_lists(fast, ref, MOVE_LIST_SIZE)) << "length " << length << " kind " << kind << " step " << i;
        }
        for (int i = 0; i < end; ++i) {
          fast = random_sort_list(r, length, 0, kind);
          ref = fast;
          sort_step(fast, i, end);
          reference::sort_step(ref, i, end);
          ASSERT_TRUE(same_lists(fast, ref, MOVE_LIST_SIZE)) << "length " << length << " kind " << kind << " start " << i;
        }
        fast = random_sort_list(r, length, 0, kind);
        ref = fast;
        const int first = r.below(end + 1);
        sort_section(fast, first, end);
        reference::sort_section(ref, first, end);
        ASSERT_TRUE(same_lists(fast, ref, MOVE_LIST_SIZE)) << "section " << first << ".." << end;
      }
}

// The node order move by move against sorting the whole list the plain way, on lists of
// every length with both sections, killers and hash moves in either section or absent,
// and the longest lists, which take the whole order at once.
TEST_F(FastVsReference, NodeOrderOnRandomLists) {
  Random r{0xBB67AE8584CAA73BULL};
  const uint8_t ply = 5;
  const Move absent = 0x12345u;
  for (int n = 0; n < 70; ++n)
    for (int round = 0; round < 60; ++round) {
      const int length = n < 62 ? n : 248 + (n - 62);
      const int end_captures = r.below(length + 1);
      Move_List list = random_sort_list(r, length, end_captures, r.below(SORT_SCORE_KINDS));
      // Stale entries past the end, copies of listed moves or the absent one, must stay unfound.
      for (int k = length; k < length + 4 && k < MOVE_LIST_SIZE; ++k)
        list.moves[k] = length > 0 && r.below(2) ? list.moves[r.below(length)] : absent;
      const auto pick = [&]() -> Move {
        const int p = r.below(5);
        if (p == 0 || length == 0) return 0;
        if (p == 1) return absent;
        return list.moves[r.below(length)];
      };
      killer_1[ply] = pick();
      do killer_2[ply] = pick();
      while (killer_2[ply] != 0 && killer_2[ply] == killer_1[ply]);
      const bool hit = r.below(4) != 0;
      const Move hash_move = pick();
      Move_List ref = list, fast = list;
      reference::order_moves(ref, killer_1[ply], killer_2[ply], hit, hash_move);
      Move_Order order;
      start_order(fast, order, ply, hit, hash_move);
      for (int i = 0; i < length; ++i) {
        next_in_order(fast, order, i);
        ASSERT_TRUE(same_lists(fast, ref, i + 1))
            << "length " << length << " captures " << end_captures << " move " << i << ", killers "
            << killer_1[ply] << " " << killer_2[ply] << ", hash " << hit << " " << hash_move;
      }
    }
}

TEST_F(FastVsReference, RandomPlacements) {
  Random r{0x9E3779B97F4A7C15ULL};
  for (int n = 0; n < 20000; ++n) {
    if (n % 50 == 0) random_history(r);
    const Bitboard b = random_placement(r);
    ASSERT_TRUE(compare_all(b, r)) << "placement " << n;
  }
}

// An en passant capture that opens a line onto the capturer's king, which no random
// placement is likely to build: a diagonal through the taken pawn's square, and a rank
// shut by two pawns that the one capture both takes away.
TEST_F(FastVsReference, EnPassantOpensLine) {
  for (const char* fen : {"8/5b2/8/3pP3/8/1K6/8/7k w - d6 0 1", "7K/8/1k6/8/3Pp3/8/5B2/8 b - d3 0 1",
                          "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "7K/8/8/8/kPp4R/8/8/8 b - b3 0 1"})
    ASSERT_TRUE(same_make_unmake(board_from_fen(fen))) << fen;
}

// Games of random pseudo-legal moves that leave the king safe, from positions rich in
// castling, en passant and promotions; every position on the way is compared.
TEST_F(FastVsReference, PlayedOutGames) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
  };
  Random r{0x243F6A8885A308D3ULL};
  for (int game = 0; game < 150; ++game) {
    random_history(r);
    Bitboard b = board_from_fen(starts[game % 5]);
    for (int ply = 0; ply < 160; ++ply) {
      ASSERT_TRUE(compare_all(b, r)) << "game " << game << " ply " << ply;
      const Move_List list = all_moves(b);
      std::vector<int> legal;
      for (int i = 0; i < list.end_list; ++i) {
        Bitboard t = b;
        if (b.colour_move == WHITE) {
          make_move_white(undo_stack, t, i, 0, list);
          if (!reference::king_check_white(t)) legal.push_back(i);
        } else {
          make_move_black(undo_stack, t, i, 0, list);
          if (!reference::king_check_black(t)) legal.push_back(i);
        }
      }
      if (legal.empty()) break;
      ASSERT_TRUE(play(b, text_of(list.moves[legal[r.below(static_cast<int>(legal.size()))]])));
    }
  }
}

}  // namespace
