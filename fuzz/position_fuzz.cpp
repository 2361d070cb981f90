// The FEN reader and the position command: any line, legal or not. Sanitizers watch the
// arrays; after each line the recorded key is the position's, a FEN written back from the
// record reads as the same record, and every generated move makes and unmakes exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/bitboard.h"
#include "board/minor_squares.h"
#include "board/zobrist.h"
#include "fuzz/support.h"
#include "search/search_state.h"
#include "uci/fen.h"
#include "uci/position.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  capture_stdout();
  init_zobrist_keys();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line = "position " + as_line(data, size);
  clear_position(bitboard);
  position_command(line);

  if (game_count >= GAME_KEYS_SIZE || game_keys[game_count] != bitboard.hash_key)
    fuzz_fault("the key recorded for the game position is not the position's", line);

  Bitboard b = bitboard;
  // The reader leaves these zero; a move's stale en-passant file is not part of the FEN.
  b.hash_key = 0;
  b.value_white_material = 0;
  b.value_black_material = 0;
  b.value_minor_squares = 0;
  if (!b.taking_passage_yes) b.taking_passage_x = b.taking_passage_y = 0;
  if (well_formed(b)) {
    Bitboard again;
    const std::string fen = fen_line(b);
    read_fen(fen, again);
    const std::string diff = position_differences(b, again);
    if (!diff.empty()) fuzz_fault("a written FEN does not read back as the same record", line + "\n" + fen + "\n" + diff);
  }

  b = bitboard;
  b.value_white_material = material_sum(b.white_piece);
  b.value_black_material = material_sum(b.black_piece);
  b.value_minor_squares = minor_square_sum(b);
  check_generated_moves(b);
  return 0;
}
