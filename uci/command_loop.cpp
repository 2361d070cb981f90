#include "uci/command_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/zobrist.h"
#include "hash/hash.h"
#include "uci/fen.h"
#include "uci/go.h"
#include "uci/position.h"
#include "uci/text.h"

uint16_t parse_hash_value(const std::string& line) {
  int at = find_keyword(line, "Hash value");
  if (at < 0) return 0;
  return static_cast<uint16_t>(read_decimal_at(line, static_cast<size_t>(at) + 11));
}

namespace {

bool begins_with(const std::string& line, const char* word) {
  return line.compare(0, std::strlen(word), word) == 0 && line.size() >= std::strlen(word);
}

void write_text(const char* text) { std::fputs(text, stdout); }

}  // namespace

void dispatch_command(const std::string& line) {
  if (begins_with(line, "ucinewgame")) {
    hash_table.new_game();
  } else if (begins_with(line, "uci")) {
    write_text("id name Zorva_r2_1_Beta_4_6_2010_QX\n");
    write_text("id author Holvard Teskin\n");
    std::printf("option name Hash type spin default %u min %u max %u\n", HASH_DEFAULT_MEGABYTES, HASH_MIN_MEGABYTES,
                HASH_MAX_MEGABYTES);
    init_zobrist_keys();
    // Whatever size an earlier setoption chose, each uci starts from the default.
    hash_table.allocate_hash(HASH_DEFAULT_MEGABYTES);
    hash_table.new_game();
    write_text("uciok \n");
  } else if (begins_with(line, "setoption")) {
    uint16_t megabytes = parse_hash_value(line);
    if (megabytes != 0) {
      hash_table.resize_hash(megabytes);
      hash_table.clear_hash();
    }
  } else if (begins_with(line, "isready")) {
    write_text("readyok \n\n");
  } else if (begins_with(line, "position")) {
    clear_position(bitboard);
    position_command(line);
  } else if (begins_with(line, "go")) {
    go_command(line);
  } else if (begins_with(line, "quit")) {
    hash_table.free_hash();
    std::exit(1);
  } else {
    write_text("WARNING ! Unknown command\n");
  }
}
