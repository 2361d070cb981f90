/*
 * Formats the search's progress and result lines and writes them to stdout. Each print function
 * fills its own Line_Buffer piece by piece and hands the text to one fwrite. Scores come in from
 * white's point of view and are negated when black is to move. print_root_info keeps the last
 * score and depth in pv_table to shorten repeats; the iteration and bestmove reports take their
 * moves from pv_table.best_line, so that line must be filled first.
 */
#include "search/reports.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A report line is built here and written in one piece.
struct Line_Buffer {
  char text[4096];
  int n = 0;
  // Text past the 4096th byte is dropped silently, and no terminator is stored because write()
  // goes by n.
  void add(const char* s) {
    while (*s && n < static_cast<int>(sizeof text)) text[n++] = *s++;
  }
  void add(char c) {
    if (n < static_cast<int>(sizeof text)) text[n++] = c;
  }
  void add_number(long long v) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", v);
    add(digits);
  }
  // The move as move_text writes it, or its two squares only.
  void add_move(Move m, bool with_promotion = true) {
    // Room for two squares, a promotion letter and the terminator; cutting at index 4 turns e7e8q
    // into e7e8.
    char text[6];
    move_text(m, text);
    if (!with_promotion) text[4] = '\0';
    add(text);
  }
  void write() { std::fwrite(text, 1, static_cast<size_t>(n), stdout); n = 0; }
};

// The mate number is the length passed in, not worked out from the score: 997000 with length 3
// prints mate 3, -997000 prints mate -3.
void add_score(Line_Buffer& out, int32_t shown, uint8_t length) {
  if (shown > MATE_THRESHOLD) {
    out.add(" score mate ");
    out.add_number(length);
  } else if (shown < -MATE_THRESHOLD) {
    out.add(" score mate ");
    out.add_number(-static_cast<int>(length));
  } else {
    out.add(" score cp ");
    out.add_number(shown);
  }
}

int32_t low_32_bits(U64 v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

int32_t nodes_per_second(U64 nodes, double seconds) {
  double q = static_cast<double>(nodes) / seconds;
  // Casting an out-of-range double is undefined, so the test comes first; its negated form also
  // catches the NaN from 0 nodes in 0 seconds.
  if (!(q > -2147483649.0 && q < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(q);
}

void print_currmove(const Move_List& list, int index, uint8_t number, uint8_t depth) {
  Line_Buffer out;
  out.add("info currmove ");
  out.add_move(list.moves[index], false);
  out.add(" currmovenumber ");
  out.add_number(number);
  out.add(" depth ");
  out.add_number(depth);
  out.add('\n');
  out.write();
  std::fflush(stdout);
}

void print_root_info(uint8_t side, const PV_Line& line, U64 nodes, uint8_t depth, int32_t score) {
  Line_Buffer out;
  // A repeated score at the same depth prints just a blank line; at a new depth the blank line
  // precedes the full report.
  if (score == pv_table.last_score) {
    out.add('\n');
    if (depth == pv_table.last_depth) {
      out.write();
      std::fflush(stdout);
      return;
    }
  }
  pv_table.last_score = score;
  pv_table.last_depth = depth;
  out.add("info ");
  out.add(" depth ");
  out.add_number(depth);
  out.add(" seldepth ");
  out.add_number(line.length);
  add_score(out, side == WHITE ? score : -score, line.length);
  out.add(" nodes ");
  out.add_number(low_32_bits(nodes));
  // A root move can raise the best score without passing alpha, and then no line is saved for it,
  // so the stored line may carry another score. Only magnitudes are compared.
  if (std::llabs(line.score_move) == std::llabs(score)) {
    out.add(" pv ");
    for (int i = 0; i < line.length; ++i) {
      Move m = line.move[i];
      unsigned kind = move_kind(m);
      out.add_move(m);
      // A move without a promotion letter takes a second blank, an en-passant capture excepted.
      if (!is_promotion_kind(kind) && kind != MOVE_TAKING_PASSAGE) out.add(' ');
      out.add(' ');
    }
  } else {
    // The line does not belong to the score: say so in place of the moves.
    out.add('\n');
    out.add("ERROR LINE \n");
    out.add(" value = ");
    out.add_number(score);
    out.add('\n');
    out.add(" PV_best_point.score_move = ");
    out.add_number(line.score_move);
    out.add('\n');
    out.add("**********************\n");
    out.add("  \n");
  }
  out.add('\n');
  out.write();
  std::fflush(stdout);
}

void print_iteration_info(const Bitboard& b, uint8_t depth, U64 nodes, double seconds, int32_t score,
                          uint8_t& mate_found) {
  const PV_Line& line = pv_table.best_line;
  Line_Buffer out;
  out.add("info ");
  out.add(" nps ");
  out.add_number(nodes_per_second(nodes, seconds));
  out.add(" depth ");
  out.add_number(depth);
  out.add(" seldepth ");
  out.add_number(line.length);
  int32_t shown = b.colour_move == WHITE ? score : -score;
  add_score(out, shown, line.length);
  // Written on every call, so the caller's old value does not survive; a score of exactly 900000
  // is still no mate.
  mate_found = (shown > MATE_THRESHOLD || shown < -MATE_THRESHOLD) ? 1 : 0;
  out.add(" nodes ");
  out.add_number(low_32_bits(nodes));
  out.add(" pv ");
  for (int i = 0; i < line.length; ++i) {
    out.add_move(line.move[i]);
    out.add(' ');
  }
  out.add('\n');
  out.write();
}

void print_bestmove(uint8_t have_move) {
  Line_Buffer out;
  out.add("bestmove ");
  if (have_move == 0) {
    // The protocol's null move: no legal root move, or no iteration ran.
    out.add("0000\n");
    out.write();
    return;
  }
  out.add_move(pv_table.best_line.move[0]);
  out.add('\n');
  out.write();
}
