/*
 * Stores search results in one array of slots indexed by the low bits of a position key. A slot
 * has two independent halves, a best move and a score, each with its own check value, draft and
 * age, so the two may come from different positions. Lookups and saves go through slot_of, which
 * ends the program if no array is allocated. The save functions weigh the shared age counter and
 * the draft to decide whether a half is overwritten.
 */
#include "hash/hash.h"

#include <cstdio>
#include <cstdlib>

static_assert(sizeof(Hash_Entry) == 24, "the sizing rule counts 24 bytes per entry");

Hash hash_table;

namespace {

// Russian texts kept as their Windows-1251 bytes.
const char NOTHING_TO_FREE[] = "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC\x20\xED\xE5\xF7\xE5\xE3\xEE\x20" "\n";
const char NO_MEMORY[] = "\xEF\xE0\xEC\xFF\xF2\xE8\x20\xED\xE5\xF2\x20" "\n";

// The upper key half, since the slot index already accounts for the lowest bits.
inline uint32_t check_value(U64 key) { return static_cast<uint32_t>(key >> 32); }

}  // namespace

void end_program(const char* line) {
  fputs(line, stdout);
  fflush(stdout);
  hash_table.free_hash();
  exit(1);
}

// The largest power of two that fits, because slot_of masks the key rather than dividing. One
// megabyte holds 1048576 / 24 = 43690 entries, so d stops at 65536 and 32768 is returned.
uint32_t hash_entry_count(uint16_t megabytes) {
  uint32_t m = megabytes;
  if (m < HASH_MIN_MEGABYTES) m = HASH_MIN_MEGABYTES;
  if (m > HASH_MAX_MEGABYTES) m = HASH_MAX_MEGABYTES;
  uint64_t c = static_cast<uint64_t>(m) * 1048576 / sizeof(Hash_Entry);
  uint64_t d = 2;
  if (c >= 2)
    while (d <= c) d *= 2;
  return static_cast<uint32_t>(d / 2);
}

void Hash::allocate_hash(uint16_t megabytes) {
  // Only one entry array ever exists.
  free_hash();
  uint32_t count = hash_entry_count(megabytes);
  p_hash_moves = static_cast<Hash_Entry*>(calloc(count, sizeof(Hash_Entry)));
  if (p_hash_moves == NULL) end_program(NO_MEMORY);
  // All ones below the power-of-two count: 32768 entries give 0x7FFF.
  index_mask = count - 1;
}

// Replaces an existing table; its contents are lost, not rehashed.
void Hash::resize_hash(uint16_t megabytes) {
  if (p_hash_moves == NULL) end_program(NOTHING_TO_FREE);
  allocate_hash(megabytes);
}

// Zeroing both check values is enough: the save functions treat a zero check as an empty half,
// whatever its draft and age.
void Hash::clear_hash() {
  if (p_hash_moves == NULL) return;
  for (U64 i = 0; i <= index_mask; ++i) {
    p_hash_moves[i].key_move = 0;
    p_hash_moves[i].key_score = 0;
  }
}

void Hash::free_hash() {
  free(p_hash_moves);
  p_hash_moves = NULL;
}

void Hash::new_game() {
  age = 0;
  clear_hash();
}

// Cycles through 1 to LAST_AGE; 0 occurs only between new_game and the next search.
void Hash::new_search() { age = age < LAST_AGE ? age + 1 : 1; }

Hash_Entry& Hash::slot_of(U64 key, const char* missing_table) {
  if (p_hash_moves == NULL) end_program(missing_table);
  return p_hash_moves[key & index_mask];
}

bool Hash::find_hash_move(U64 key, Move& move) {
  const Hash_Entry& slot = slot_of(key, "Hash::look_hash_move  p_hash_moves == NULL " "\n");
  if (slot.key_move != check_value(key)) return false;
  move = slot.hash_move;
  return true;
}

// Only a move that is also in the generated list is brought forward; otherwise the list keeps its
// order.
void Hash::look_hash_move(U64 key, Move_List& list) {
  Move hash_move;
  if (!find_hash_move(key, hash_move)) return;
  for (int i = 0; i < list.end_list; ++i) {
    if (list.moves[i] != hash_move) continue;
    move_to_index(list, i, 0);
    return;
  }
}

// Scores are white's view, the bound type the mover's: white takes a cut-off at or above
// beta and any other bound below alpha, so an exact score inside the window is never used.
int32_t Hash::look_hash_score_white(U64 key, uint8_t ply, uint8_t depth, int32_t alpha, int32_t beta) {
  const Hash_Entry& slot = slot_of(key, "Hash::look_hash_score_white  p_hash_moves == NULL " "\n");
  if (slot.key_score != check_value(key)) return NO_SCORE;
  // The stored draft must cover the depth still to search: at depth 8, ply 3, at least 5.
  if (slot.depth_score < int(depth) - int(ply)) return NO_SCORE;
  if (slot.flag_score == BOUND_CUTOFF) return slot.hash_score >= beta ? slot.hash_score : NO_SCORE;
  return slot.hash_score < alpha ? slot.hash_score : NO_SCORE;
}

// Mirrors the white lookup: black's cut-off lies at or below alpha, its other bound above beta.
int32_t Hash::look_hash_score_black(U64 key, uint8_t ply, uint8_t depth, int32_t alpha, int32_t beta) {
  const Hash_Entry& slot = slot_of(key, "Hash::look_hash_score_black  p_hash_moves == NULL " "\n");
  if (slot.key_score != check_value(key)) return NO_SCORE;
  if (slot.depth_score < int(depth) - int(ply)) return NO_SCORE;
  if (slot.flag_score == BOUND_CUTOFF) return slot.hash_score <= alpha ? slot.hash_score : NO_SCORE;
  return slot.hash_score > beta ? slot.hash_score : NO_SCORE;
}

// A stored move survives a shallower one only within its own search; a stored score also
// through the next one. Neither rule looks at whose position the half holds.
void Hash::save_best_hash_move(uint8_t index, U64 key, const Move_List& list, int32_t score, uint8_t flag,
                               uint8_t ply, uint8_t depth) {
  Hash_Entry& slot = slot_of(key, "Hash::save_best_hash_move  p_hash_moves == NULL " "\n");
  uint8_t draft = static_cast<uint8_t>(depth - ply);
  // Within one search, a stored draft of 6 resists a new 5 but yields to another 6.
  if (slot.key_move == 0 || !(slot.age_move == age && draft < slot.depth_move))
    save_hash_move(index, check_value(key), list, draft, slot);
  save_best_hash_score(key, score, flag, draft, slot);
}

// A score of age 5 resists shallower ones at ages 5 and 6 and yields to any at 7.
void Hash::save_best_hash_score(U64 key, int32_t score, uint8_t flag, uint8_t draft, Hash_Entry& slot) {
  // The age comparison ignores the wrap from LAST_AGE back to 1.
  if (slot.key_score == 0 || int(age) > int(slot.age_score) + 1 || draft >= slot.depth_score)
    save_hash_score(check_value(key), score, flag, draft, slot);
}

void Hash::save_hash_move(uint8_t index, uint32_t check, const Move_List& list, uint8_t draft, Hash_Entry& slot) {
  slot.key_move = check;
  slot.hash_move = list.moves[index];
  slot.depth_move = draft;
  slot.age_move = age;
}

void Hash::save_hash_score(uint32_t check, int32_t score, uint8_t flag, uint8_t draft, Hash_Entry& slot) {
  slot.key_score = check;
  slot.hash_score = score;
  slot.flag_score = flag;
  slot.depth_score = draft;
  slot.age_score = age;
}
