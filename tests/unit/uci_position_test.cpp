// FEN reader and position command: fields, bounds, move text and the game key history.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/bits.h"
#include "board/zobrist.h"
#include "search/search_state.h"
#include "uci/fen.h"
#include "uci/position.h"

namespace {

Bitboard fen(const std::string& text) {
  Bitboard b;
  std::memset(&b, 0xAB, sizeof b);  // read_fen must clear everything itself
  read_fen("position fen " + text, b);
  return b;
}

}  // namespace

TEST(ReadFen, StartLineFillsEveryField) {
  Bitboard b;
  read_fen(START_LINE, b);
  EXPECT_EQ(b.all_white_piece, 0xFFFFull);
  EXPECT_EQ(b.all_black_piece, 0xFFFFull << 48);
  EXPECT_EQ(b.all_piece, b.all_white_piece | b.all_black_piece);
  EXPECT_EQ(b.white_piece[KING], 1ull << 4);
  EXPECT_EQ(b.black_piece[KING], 1ull << 60);
  EXPECT_EQ(b.white_name_from_coord[4], KING);
  EXPECT_EQ(b.black_name_from_coord[59], QUEEN);
  EXPECT_EQ(b.white_piece[PAWN], 0xFF00ull);
  EXPECT_EQ(b.colour_move, WHITE);
  EXPECT_EQ(b.castling_K + b.castling_Q + b.castling_k + b.castling_q, 4);
  EXPECT_EQ(b.taking_passage_yes, 0);
  EXPECT_EQ(b.hash_key, 0u);
  EXPECT_EQ(b.value_white_material, 0);
  EXPECT_EQ(b.value_black_material, 0);
}

TEST(ReadFen, SideCastlingAndEnPassantFields) {
  Bitboard empty = fen("8/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(empty.all_piece, 0u);
  EXPECT_EQ(empty.colour_move, WHITE);
  EXPECT_EQ(empty.castling_K | empty.castling_Q | empty.castling_k | empty.castling_q, 0);
  EXPECT_EQ(empty.taking_passage_yes, 0);

  Bitboard ep = fen("4k3/8/8/8/4P3/8/8/4K3 b Kq e3 0 1");
  EXPECT_EQ(ep.colour_move, BLACK);
  EXPECT_EQ(ep.taking_passage_yes, 1);
  EXPECT_EQ(ep.taking_passage_x, 4);
  EXPECT_EQ(ep.taking_passage_y, 2);
  EXPECT_EQ(ep.castling_K, 1);
  EXPECT_EQ(ep.castling_Q, 0);
  EXPECT_EQ(ep.castling_k, 0);
  EXPECT_EQ(ep.castling_q, 1);

  EXPECT_EQ(fen("4k3/8/8/8/8/8/8/4K3 x - - 0 1").colour_move, BLACK);
  Bitboard junk = fen("4k3/8/8/8/8/8/8/4K3 w - z9 0 1");
  EXPECT_EQ(junk.taking_passage_yes, 1);
  EXPECT_EQ(junk.taking_passage_x, 255);
  EXPECT_EQ(junk.taking_passage_y, 255);
}

TEST(ReadFen, TwoBlanksAfterFenReadTheBoardAsEmpty) {
  Bitboard b;
  read_fen("position fen  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", b);
  EXPECT_EQ(b.all_piece, 0u);
  EXPECT_EQ(b.colour_move, BLACK);  // the board text stands where the side letter belongs
  EXPECT_EQ(b.castling_K + b.castling_Q + b.castling_k + b.castling_q, 4);
}

TEST(ReadFen, StopsAtTheEndOfTheLineAndNeverLeavesTheBoard) {
  // Each of these must run clean under the sanitizers; the results are the chosen ones.
  Bitboard b;
  read_fen("position fen", b);
  EXPECT_EQ(b.all_piece, 0u);
  EXPECT_EQ(b.colour_move, BLACK);

  b = fen("4k3/8/8/8/8/8/8/4K3");  // no side, castling or en-passant fields
  EXPECT_EQ(pop_count(b.all_piece), 2);
  EXPECT_EQ(b.colour_move, BLACK);
  b = fen("4k3/8/8/8/8/8/8/4K3 w");
  EXPECT_EQ(b.colour_move, WHITE);
  EXPECT_EQ(b.taking_passage_yes, 0);
  b = fen("4k3/8/8/8/8/8/8/4K3 w KQ e");  // en-passant rank missing
  EXPECT_EQ(b.taking_passage_x, 4);
  EXPECT_EQ(b.taking_passage_y, 255);

  // A row of more than eight squares and a ninth row are dropped, not wrapped.
  b = fen("4k3QQQQ/8/8/8/8/8/8/4K3/RRRR w - - 0 1");
  EXPECT_EQ(b.all_piece, (1ull << 60) | (1ull << 4));
  EXPECT_EQ(b.white_piece[QUEEN] | b.white_piece[ROOK], 0u);
  b = fen("88888888/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(b.all_piece, 0u);

  // A board field longer than the 8-bit index wraps to the line start, still inside the line.
  read_fen("position fen " + std::string(400, 'p'), b);
  EXPECT_EQ(b.black_piece[PAWN], 0xFFull << 56);
}

TEST(PositionCommand, EveryOtherLineSetsUpTheInitialPosition) {
  init_zobrist_keys();
  for (const char* line : {"position startpos", "position", "position foo"}) {
    position_command(line);
    EXPECT_EQ(game_count, 0) << line;
    EXPECT_EQ(bitboard.all_piece, 0xFFFFull | (0xFFFFull << 48)) << line;
    U64 key = bitboard.hash_key;
    compute_hash_key(bitboard);
    EXPECT_EQ(game_keys[0], key);
    EXPECT_EQ(bitboard.hash_key, key);
    EXPECT_EQ(game_keys[1], 1u);  // unused entries hold their own number
  }
}

TEST(PositionCommand, MovesAreReplayedAndTheirKeysRecorded) {
  init_zobrist_keys();
  position_command("position startpos moves e2e4 e7e5");
  EXPECT_EQ(game_count, 2);
  EXPECT_EQ(bitboard.colour_move, WHITE);
  EXPECT_EQ(bitboard.white_name_from_coord[28], PAWN);
  EXPECT_EQ(bitboard.black_name_from_coord[36], PAWN);
  EXPECT_EQ(game_keys[2], bitboard.hash_key);
  U64 after_both = game_keys[2];

  position_command("position startpos moves e2e4");
  EXPECT_EQ(game_keys[1], bitboard.hash_key);
  EXPECT_NE(game_keys[1], after_both);
}

TEST(PositionCommand, PromotionLetters) {
  struct Case {
    const char* line;
    uint8_t piece;
  } cases[] = {
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", KNIGHT},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8b", BISHOP},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8r", ROOK},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8q", QUEEN},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", QUEEN},
      {"position fen 1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7b8n", KNIGHT},
      {"position fen 4k3/8/8/8/8/8/p7/4K3 b - - 0 1 moves a2a1r", ROOK},
  };
  init_zobrist_keys();
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    position_command(c.line);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "") << c.line;
    unsigned to = std::strstr(c.line, "a7b8") ? 57 : std::strstr(c.line, "a2a1") ? 0 : 56;
    uint8_t got = to == 0 ? bitboard.black_name_from_coord[to] : bitboard.white_name_from_coord[to];
    EXPECT_EQ(got, c.piece) << c.line;
  }
}

TEST(PositionCommand, BadMoveTextWarnsKeepsThePositionAndStillCounts) {
  init_zobrist_keys();
  position_command("position startpos");
  const U64 start_key = bitboard.hash_key;
  const char* bad[] = {
      "position startpos moves e2e5",  // no such move
      "position startpos moves i2i4",  // file outside a..h
      "position startpos moves e0e4",  // rank outside 1..8
      "position startpos moves e2e4r", // minor-piece letter after a move that does not promote
      "position startpos moves e2e4x", // not a promotion letter
  };
  for (const char* line : bad) {
    testing::internal::CaptureStdout();
    position_command(line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING ! moves error\n") << line;
    EXPECT_EQ(game_count, 1) << line;
    EXPECT_EQ(game_keys[1], start_key) << line;
    EXPECT_EQ(bitboard.hash_key, start_key) << line;
  }
  // A minor letter on the last entries of a list must not reach past its end.
  testing::internal::CaptureStdout();
  position_command("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1 moves a1b2n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING ! moves error\n");
}

TEST(PositionCommand, ParserStepsOneCharacterBetweenMoves) {
  init_zobrist_keys();
  testing::internal::CaptureStdout();
  position_command("position startpos moves e2e4  e7e5");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING ! moves error\n");
  EXPECT_EQ(game_count, 2);
  EXPECT_EQ(bitboard.colour_move, BLACK);  // only e2e4 was played

  position_command("position startpos moves e2e");  // fewer than four characters
  EXPECT_EQ(game_count, 0);
}

TEST(PositionCommand, TheCounterWrapsAfter255Moves) {
  init_zobrist_keys();
  std::string line = "position startpos moves";
  for (int i = 0; i < 64; ++i) line += " g1f3 g8f6 f3g1 f6g8";
  position_command(line);
  EXPECT_EQ(game_count, 0);  // the 256th position went into entry 0
  position_command("position startpos");
  const U64 start_key = bitboard.hash_key;
  position_command(line);
  EXPECT_EQ(game_keys[0], start_key);
  EXPECT_EQ(game_keys[255], game_keys[3]);  // after f6g8's predecessors: same cycle position
}

TEST(PositionCommand, AControlCharacterAfterAMoveIsNoPromotionLetter) {
  init_zobrist_keys();
  testing::internal::CaptureStdout();
  position_command(std::string("position startpos moves e2e4\0", 29));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING ! moves error\n");
  EXPECT_EQ(bitboard.colour_move, WHITE);
}
