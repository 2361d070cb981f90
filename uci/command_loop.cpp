#include "uci/command_loop.h"

#include <cstdio>

#include "board/zobrist.h"
#include "hash/hash.h"
#include "input/text.h"
#include "uci/fen.h"
#include "uci/go.h"
#include "uci/position.h"

uint16_t parse_hash_value(const std::string& line) {
  int32_t value;
  if (!keyword_number(line, "Hash value", value)) return 0;
  return static_cast<uint16_t>(value);
}

namespace {

void write_text(const char* text) { std::fputs(text, stdout); }

void uci_command(const std::string&) {
  write_text("id name Zorva_r2_1_Beta_4_6_2010_QX\n");
  write_text("id author Holvard Teskin\n");
  std::printf("option name Hash type spin default %u min %u max %u\n", HASH_DEFAULT_MEGABYTES, HASH_MIN_MEGABYTES,
              HASH_MAX_MEGABYTES);
  init_zobrist_keys();
  // Whatever size an earlier setoption chose, each uci starts from the default.
  hash_table.allocate_hash(HASH_DEFAULT_MEGABYTES);
  hash_table.new_game();
  write_text("uciok \n");
}

void ucinewgame_command(const std::string&) { hash_table.new_game(); }

// Only the Hash size is an option; a line without a usable value changes nothing.
void setoption_command(const std::string& line) {
  uint16_t megabytes = parse_hash_value(line);
  if (megabytes == 0) return;
  hash_table.resize_hash(megabytes);
  hash_table.clear_hash();
}

void isready_command(const std::string&) { write_text("readyok \n\n"); }

void position_line(const std::string& line) {
  clear_position(bitboard);
  position_command(line);
}

[[noreturn]] void quit_command(const std::string&) { end_program(""); }

struct Command {
  const char* word;
  void (*run)(const std::string& line);
};

// Tested in this order, each as a prefix of the line, and the first match decides:
// "ucinewgame" must come before "uci", which is a prefix of it.
constexpr Command COMMANDS[] = {
    {"ucinewgame", ucinewgame_command}, {"uci", uci_command},           {"setoption", setoption_command},
    {"isready", isready_command},       {"position", position_line},    {"go", go_command},
    {"quit", quit_command},
};

}  // namespace

void dispatch_command(const std::string& line) {
  for (const Command& command : COMMANDS) {
    if (begins_with(line, command.word)) return command.run(line);
  }
  write_text("WARNING ! Unknown command\n");
}
