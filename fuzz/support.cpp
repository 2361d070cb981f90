/*
 * Gives fuzz targets a view of the engine's printed output and a second opinion on its moves.
 * Standard output is pointed at a temporary file; a caller takes a mark, runs engine code, and
 * reads back the bytes past the mark, which is how Test_Bitboard's printed lines become a string
 * to test for emptiness. The redirection has to happen before the first mark, because later steps
 * truncate and read descriptor 1 as a file. The move check combines the other helpers: it judges
 * each generated move, makes and unmakes it, and aborts with the position as a FEN when something
 * disagrees.
 */
#include "fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "board/make_move.h"
#include "board/minor_squares.h"
#include "board/movegen.h"
#include "diag/checks.h"

namespace {

// Non-null once standard output has been redirected, so a repeated capture does nothing.
FILE* scratch = nullptr;

// Keeps the scratch file small over millions of inputs.
void rewind_scratch() {
  // Pending bytes must reach the file before it is cut; otherwise they would be written after the
  // truncation.
  std::fflush(stdout);
  if (std::ftell(stdout) < (1L << 20)) return;
  if (ftruncate(1, 0) != 0) return;
  // Truncating does not move the write position. Without this, the next write would land past the
  // old end and leave a gap of zero bytes before it.
  std::rewind(stdout);
}

}  // namespace

void capture_stdout() {
  if (scratch) return;
  scratch = std::tmpfile();
  if (!scratch) std::abort();
  // Text buffered before the switch belongs to the original output, so it is flushed before
  // descriptor 1 changes target.
  std::fflush(stdout);
  dup2(fileno(scratch), 1);
  std::rewind(stdout);
}

// The file is emptied here and nowhere else, so a mark holds only until the next call.
// position_differences takes its own mark, so read an outer mark's output before calling it.
long output_mark() {
  rewind_scratch();
  std::fflush(stdout);
  return std::ftell(stdout);
}

std::string output_since(long mark) {
  std::fflush(stdout);
  long end = std::ftell(stdout);
  std::string text;
  if (end <= mark) return text;
  text.resize(static_cast<size_t>(end - mark));
  // pread takes an explicit offset and leaves the shared file position alone, so later engine
  // output still continues at the end.
  if (pread(1, &text[0], text.size(), mark) < 0) text.clear();
  return text;
}

void fuzz_fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "\nFUZZ FAULT: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Keeps the bytes before the first line feed: "ab\ncd" becomes "ab". Zero bytes survive, since the
// length is passed explicitly.
std::string as_line(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  size_t lf = line.find('\n');
  if (lf != std::string::npos) line.resize(lf);
  return line;
}

std::string position_differences(const Bitboard& expected, const Bitboard& actual) {
  long mark = output_mark();
  Test_Bitboard(expected, actual);
  return output_since(mark);
}

bool well_formed(const Bitboard& b) {
  U64 white = 0, black = 0;
  for (int code = PAWN; code <= KING; ++code) {
    // Tested before the set is merged, so a square claimed by two piece kinds of one colour is
    // caught here.
    if ((white & b.white_piece[code]) || (black & b.black_piece[code])) return false;
    white |= b.white_piece[code];
    black |= b.black_piece[code];
  }
  if (b.white_piece[NO_PIECE] || b.black_piece[NO_PIECE]) return false;
  if (white & black) return false;
  if (white != b.all_white_piece || black != b.all_black_piece || (white | black) != b.all_piece) return false;
  for (int s = 0; s < 64; ++s) {
    const U64 bit = U64(1) << s;
    const uint8_t w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
    // The names index the piece arrays below, so their range is checked first.
    if (w > KING || k > KING) return false;
    // A name must be present exactly when the colour occupies the square, and must point to the
    // set holding that bit. As the sets are disjoint, names and sets then describe the same board.
    if ((w != NO_PIECE) != ((white & bit) != 0) || (w && !(b.white_piece[w] & bit))) return false;
    if ((k != NO_PIECE) != ((black & bit) != 0) || (k && !(b.black_piece[k] & bit))) return false;
  }
  return true;
}

// Square 0 is a1, so ranks run from 7 down to 0 to give FEN order. Empty squares collect in a gap
// counter written before the next piece or at the end of the rank: a lone white king on e1 gives
// "4K3".
std::string fen_line(const Bitboard& b) {
  static const char letters[] = " pnbrqk";
  std::string fen = "position fen ";
  for (int rank = 7; rank >= 0; --rank) {
    int gap = 0;
    for (int file = 0; file < 8; ++file) {
      const int s = 8 * rank + file;
      const uint8_t w = b.white_name_from_coord[s], k = b.black_name_from_coord[s];
      if (!w && !k) {
        ++gap;
        continue;
      }
      if (gap) fen += static_cast<char>('0' + gap);
      gap = 0;
      fen += w ? static_cast<char>(letters[w] - 'a' + 'A') : letters[k];
    }
    if (gap) fen += static_cast<char>('0' + gap);
    if (rank) fen += '/';
  }
  fen += b.colour_move == WHITE ? " w " : " b ";
  std::string rights;
  if (b.castling_K) rights += 'K';
  if (b.castling_Q) rights += 'Q';
  if (b.castling_k) rights += 'k';
  if (b.castling_q) rights += 'q';
  fen += rights.empty() ? "-" : rights;
  fen += ' ';
  if (!b.taking_passage_yes) {
    fen += '-';
  } else {
    // Coordinates the reader could not read come back as its 255.
    fen += b.taking_passage_x < 8 ? static_cast<char>('a' + b.taking_passage_x) : '?';
    fen += b.taking_passage_y < 8 ? static_cast<char>('1' + b.taking_passage_y) : '?';
  }
  fen += " 0 1";
  return fen;
}

namespace {

int file_of(int s) { return s % 8; }
int rank_of(int s) { return s / 8; }

// Squares strictly between two squares on one line are empty; false when not on a line.
bool clear_line(const Bitboard& b, int from, int to, bool straight, bool diagonal) {
  const int df = file_of(to) - file_of(from), dr = rank_of(to) - rank_of(from);
  // Exactly one difference may be zero, which also rules out a move from a square to itself.
  const bool is_straight = (df == 0) != (dr == 0);
  const bool is_diagonal = df != 0 && (df == dr || df == -dr);
  if (!((straight && is_straight) || (diagonal && is_diagonal))) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  // Starts one step past the origin and stops before the target. From a1 to c3 both steps are 1,
  // and b2 (square 9) is the only square tested.
  for (int f = file_of(from) + sf, r = rank_of(from) + sr; f != file_of(to) || r != rank_of(to); f += sf, r += sr)
    if (b.all_piece & (U64(1) << (8 * r + f))) return false;
  return true;
}

// Geometry and blockers only; the caller has to check what stands on the target. Pawns fall to the
// default and are judged in move_fault.
bool reaches(const Bitboard& b, unsigned piece, int from, int to) {
  const int df = std::abs(file_of(to) - file_of(from)), dr = std::abs(rank_of(to) - rank_of(from));
  switch (piece) {
    case KNIGHT: return (df == 1 && dr == 2) || (df == 2 && dr == 1);
    case KING: return df <= 1 && dr <= 1 && (df || dr);
    case BISHOP: return clear_line(b, from, to, false, true);
    case ROOK: return clear_line(b, from, to, true, false);
    case QUEEN: return clear_line(b, from, to, true, true);
    default: return false;
  }
}

}  // namespace

const char* move_fault(const Bitboard& b, Move m) {
  const bool white = b.colour_move == WHITE;
  // Binding the name arrays by side lets one set of rules serve both colours, with the direction
  // and last rank below.
  const uint8_t(&own)[64] = white ? b.white_name_from_coord : b.black_name_from_coord;
  const uint8_t(&enemy)[64] = white ? b.black_name_from_coord : b.white_name_from_coord;
  const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
  const unsigned piece = move_piece(m), kind = move_kind(m), captured = move_captured(m);
  const int forward = white ? 8 : -8;
  const int last_rank = white ? 7 : 0;
  if (piece == NO_PIECE || own[from] != piece) return "no such piece of the side to move on the from square";
  if (own[to] != NO_PIECE) return "target holds a piece of the mover";
  const bool diagonal_step = to == from + forward + 1 || to == from + forward - 1;
  // The file test stops wrapping round the board edge: from h2 (15), adding 9 gives a4 (24), seven
  // files away.
  const bool pawn_capture = piece == PAWN && diagonal_step && std::abs(file_of(to) - file_of(from)) == 1;
  const bool pawn_push = piece == PAWN && to == from + forward;
  switch (kind) {
    case MOVE_QUIET:
      if (enemy[to] != NO_PIECE || captured) return "quiet move onto an occupied square or with a victim";
      if (piece != PAWN) return reaches(b, piece, from, to) ? nullptr : "quiet move the piece cannot make";
      if (rank_of(to) == last_rank) return "pawn reaches the last rank without promoting";
      if (pawn_push) return nullptr;
      // The target is already known to be empty, so only the skipped square is left to test: e2
      // (12) to e4 (28) needs e3 (20) empty.
      if (to == from + 2 * forward && rank_of(from) == (white ? 1 : 6) && !(b.all_piece & (U64(1) << (from + forward))))
        return nullptr;
      return "pawn push the pawn cannot make";
    case MOVE_CAPTURE:
      if (enemy[to] == NO_PIECE || enemy[to] != captured) return "capture without its victim on the target";
      if (piece == PAWN)
        return pawn_capture && rank_of(to) != last_rank ? nullptr : "pawn capture the pawn cannot make";
      return reaches(b, piece, from, to) ? nullptr : "capture the piece cannot make";
    case MOVE_TAKING_PASSAGE: {
      if (!b.taking_passage_yes || to != 8 * b.taking_passage_y + b.taking_passage_x)
        return "en-passant capture onto a square other than the en-passant square";
      if (!pawn_capture || rank_of(from) != (white ? 4 : 3)) return "en-passant capture the pawn cannot make";
      if (b.all_piece & (U64(1) << to)) return "en-passant target occupied";
      // The victim stands one step behind the target: for a white capture onto d6 (43) it is on d5
      // (35).
      if (enemy[to - forward] != PAWN || captured != PAWN) return "en-passant capture without the passed pawn";
      return nullptr;
    }
    case MOVE_CASTLING_Q:
    case MOVE_CASTLING_K: {
      const bool queen_side = kind == MOVE_CASTLING_Q;
      const int home = white ? 0 : 56;
      const U64 kings = white ? b.white_piece[KING] : b.black_piece[KING];
      if (piece != KING || captured || !(kings & (U64(1) << from))) return "castling without the king";
      // The mask covers the squares below the origin, so with several kings of one colour only the
      // lowest-numbered one may castle.
      if (kings & ((U64(1) << from) - 1)) return "castling by another than the first king";
      const uint8_t right = white ? (queen_side ? b.castling_Q : b.castling_K) : (queen_side ? b.castling_q : b.castling_k);
      if (!right) return "castling without the right";
      if (to != home + (queen_side ? 2 : 6)) return "castling to a square other than c or g";
      if (own[home + (queen_side ? 0 : 7)] != ROOK) return "castling without the rook in its corner";
      // The queen side tests files b, c and d; b must be empty for the rook although the king does
      // not cross it.
      for (int f = queen_side ? 1 : 5; f <= (queen_side ? 3 : 6); ++f)
        if (b.all_piece & (U64(1) << (home + f))) return "castling across an occupied square";
      return nullptr;
    }
    default:
      // Promotion kinds form two ranges, pushes and captures, each a base plus the new piece. This
      // rejects kinds above either range or between them; the next test rejects pieces below a
      // knight.
      if (!is_promotion_kind(kind) || kind > MOVE_CAPTURE_PROMOTION + QUEEN ||
          (kind > MOVE_PROMOTION + QUEEN && kind < MOVE_CAPTURE_PROMOTION + KNIGHT))
        return "unknown move kind";
      if (promotion_piece(kind) < KNIGHT) return "promotion to a pawn or nothing";
      if (piece != PAWN || rank_of(to) != last_rank) return "promotion without a pawn reaching the last rank";
      if (kind < MOVE_CAPTURE_PROMOTION) {
        if (!pawn_push || (b.all_piece & (U64(1) << to)) || captured) return "promotion push the pawn cannot make";
      } else if (!pawn_capture || enemy[to] == NO_PIECE || enemy[to] != captured) {
        return "promotion capture the pawn cannot make";
      }
      return nullptr;
  }
}

// The list is generated once and indexed throughout, so each move must be fully undone before the
// next is made. Records that are not well-formed skip the shape and move rules but still go
// through make and unmake.
void check_generated_moves(Bitboard& b) {
  Move_List list;
  generate_moves(list, b);
  if (list.end_captures > list.end_list || list.end_list > MOVE_LIST_LIMIT)
    fuzz_fault("move list counters out of range", fen_line(b));
  const bool shaped = well_formed(b);
  const Bitboard before = b;
  for (int i = 0; i < list.end_list; ++i) {
    char text[6];
    move_text(list.moves[i], text);
    if (shaped)
      if (const char* why = move_fault(b, list.moves[i])) fuzz_fault(why, fen_line(b) + " moves " + text);
    if (b.colour_move == WHITE)
      make_move_white(undo_stack, b, i, 1, list);
    else
      make_move_black(undo_stack, b, i, 1, list);
    if (shaped && !well_formed(b)) fuzz_fault("make leaves the record out of shape", fen_line(before) + " moves " + text);
    // Compares the change, not the total, so the stored value need not equal the true sum on
    // entry. With 10 stored and the true sum going from 4 to 7, 13 is expected.
    if (b.value_minor_squares != static_cast<int16_t>(before.value_minor_squares - minor_square_sum(before) + minor_square_sum(b)))
      fuzz_fault("make misses a change of the knight and bishop square sums", fen_line(before) + " moves " + text);
    // The side comes from the saved copy, so the unmake matches the make whatever the move did to
    // the side in b.
    if (before.colour_move == WHITE)
      unmake_move_white(undo_stack, b, i, 1, list);
    else
      unmake_move_black(undo_stack, b, i, 1, list);
    std::string diff = position_differences(before, b);
    if (b.value_minor_squares != before.value_minor_squares) diff += "knight and bishop square sums\n";
    if (!diff.empty()) fuzz_fault("make/unmake does not restore the position", fen_line(before) + " moves " + text + "\n" + diff);
  }
}
