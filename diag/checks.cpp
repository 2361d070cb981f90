/*
 * Compares a position record with values saved earlier and prints a line to stdout for each
 * mismatch found. The checks return nothing and stop nothing, so a caller cannot tell that one
 * failed and silence means agreement. The trace stream is separate from them: the reports do not
 * go into it.
 */
#include "diag/checks.h"

#include <cstdio>
#include <fstream>


namespace {

std::ofstream test_deepening_file;

// fputs adds no newline, so each message brings its own.
void say(const char* text) { std::fputs(text, stdout); }

// The index follows the text directly: a difference at n = 4 prints "[n]4" at the end of the line.
void say_indexed(const char* text, int index) { std::printf("%s%d\n", text, index); }

}  // namespace

// The "white" that starts each message is fixed text and does not tell whose move it was.
void Test_Bitboard(const Bitboard& test, const Bitboard& b) {
  if (test.all_piece != b.all_piece) say("white test_all_piece != bitboard->all_piece\n");
  if (test.all_white_piece != b.all_white_piece) say("white test_all_white_piece != bitboard->all_white_piece\n");
  if (test.all_black_piece != b.all_black_piece) say("white test_all_black_piece != bitboard->all_black_piece\n");
  if (test.colour_move != b.colour_move) say("white test_colour_move != bitboard->colour_move\n");
  if (test.taking_passage_yes != b.taking_passage_yes)
    say("white test_taking_passage_yes != bitboard->taking_passage_yes\n");
  if (test.taking_passage_x != b.taking_passage_x) say("white test_taking_passage_x != bitboard->taking_passage_x\n");
  if (test.taking_passage_y != b.taking_passage_y) say("white test_taking_passage_y != bitboard->taking_passage_y\n");
  if (test.castling_Q != b.castling_Q) say("white test_castling_Q != bitboard->castling_Q\n");
  if (test.castling_K != b.castling_K) say("white test_castling_K != bitboard->castling_K\n");
  if (test.castling_q != b.castling_q) say("white test_castling_q != bitboard->castling_q\n");
  if (test.castling_k != b.castling_k) say("white test_castling_k != bitboard->castling_k\n");
  if (test.hash_key != b.hash_key) say("white test_hash_key !=  bitboard->hash_key\n");
  if (test.value_white_material != b.value_white_material)
    say("white test_value_white_material != bitboard->value_white_material\n");
  if (test.value_black_material != b.value_black_material)
    say("white test_value_black_material != bitboard->value_black_material\n");
  // A printed line means the two sets differ. The index is the piece code, and slot 0 is compared
  // too.
  for (int n = 0; n < 7; ++n) {
    if (test.white_piece[n] != b.white_piece[n])
      say_indexed("white test_white_piece[n] = bitboard->white_piece[n]", n);
    if (test.black_piece[n] != b.black_piece[n])
      say_indexed("white test_black_piece[n] = bitboard->black_piece[n]", n);
  }
  for (int k = 0; k < 64; ++k) {
    if (test.white_name_from_coord[k] != b.white_name_from_coord[k])
      say_indexed("white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]", k);
    if (test.black_name_from_coord[k] != b.black_name_from_coord[k])
      say_indexed("white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]", k);
  }
}

void Test_Deepening(const Bitboard& b, int32_t balance, U64 key) {
  // Both values become signed before the subtraction, so a black lead comes out negative: 900
  // against 1000 gives -100, and balance must be white minus black as well.
  if (static_cast<int32_t>(b.value_white_material) - static_cast<int32_t>(b.value_black_material) != balance)
    say("ERROR test_eval != bitboard->eval(in Iterative_Deepening)\n");
  if (b.hash_key != key) say("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");
}

void Test_Best_Move(const Bitboard& b, U64 key, uint8_t best_from, uint8_t best_to, Move first) {
  // The text matches the one in Test_Deepening, so the output alone does not show which check
  // failed.
  if (b.hash_key != key) say("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");
  // Only the squares are compared, so two promotions to different pieces on the same squares count
  // as equal.
  if (best_from != move_from(first)) say("ERROR from(in Iterative_Deepening)\n");
  if (best_to != move_to(first)) say("ERROR to(in Iterative_Deepening)\n");
}

// Append mode keeps what earlier runs left and creates the file if it is absent; the path is
// relative to the working directory. Opening a stream that is already open fails, so
// close_trace_file must come between two opens.
void open_trace_file() { test_deepening_file.open("_TEST_DEEPENING.txt", std::ios::app); }

// Closing a stream that is not open only sets its fail state, which the next successful open
// clears.
void close_trace_file() { test_deepening_file.close(); }
