// The move-text reader against the move generator. Input: a position line's arguments,
// a line feed, then one move text. The text is accepted exactly when it names a generated
// move, and then that move is the one played; a refused text leaves the position alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/bitboard.h"
#include "board/make_move.h"
#include "board/minor_squares.h"
#include "board/movegen.h"
#include "board/zobrist.h"
#include "fuzz/support.h"
#include "uci/fen.h"
#include "uci/position.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  capture_stdout();
  init_zobrist_keys();
  return 0;
}

namespace {

// The generated move a text names: its own text ("e2e4", "e7e8n"); a queen promotion
// also without its letter; and, as the reader is built, any move with a trailing "q".
int named_move(const Move_List& list, const char text[4], int promotion) {
  for (int i = 0; i < list.end_list; ++i) {
    char own[6];
    move_text(list.moves[i], own);
    if (std::memcmp(own, text, 4) != 0) continue;
    const int letter = own[4] ? own[4] : NO_PROMOTION_LETTER;
    if (letter == promotion) return i;
    if (letter == 'q' && promotion == NO_PROMOTION_LETTER) return i;
    if (letter == NO_PROMOTION_LETTER && promotion == 'q') return i;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  if (lf == std::string::npos) return 0;
  const std::string line = "position " + input.substr(0, lf);
  // As the position command hands it over: four characters, then a letter unless blank.
  std::string move = input.substr(lf + 1, 5);
  if (move.size() < 4 || move.find('\n') != std::string::npos) return 0;
  const int promotion =
      move.size() > 4 && move[4] != ' ' ? static_cast<unsigned char>(move[4]) : NO_PROMOTION_LETTER;

  clear_position(bitboard);
  position_command(line);
  Bitboard b = bitboard;
  b.value_white_material = material_sum(b.white_piece);
  b.value_black_material = material_sum(b.black_piece);
  b.value_minor_squares = minor_square_sum(b);
  check_generated_moves(b);

  Move_List list;
  generate_moves(list, b);
  const int expected = named_move(list, move.c_str(), promotion);
  Bitboard played = b;
  const long mark = output_mark();
  play_move_text(move.c_str(), promotion, played);
  const bool refused = output_since(mark).find("WARNING ! moves error") != std::string::npos;

  const std::string where = line + "\ntext: " + move;
  if (expected < 0) {
    if (!refused) fuzz_fault("a text that names no generated move was accepted", where);
    const std::string diff = position_differences(b, played);
    if (!diff.empty()) fuzz_fault("a refused text changed the position", where + "\n" + diff);
    return 0;
  }
  if (refused) fuzz_fault("the text of a generated move was refused", where);
  Bitboard reference = b;
  if (b.colour_move == WHITE)
    make_move_white(undo_stack, reference, expected, 0, list);
  else
    make_move_black(undo_stack, reference, expected, 0, list);
  const std::string diff = position_differences(reference, played);
  if (!diff.empty()) fuzz_fault("the accepted text played another move than the one it names", where + "\n" + diff);
  return 0;
}
