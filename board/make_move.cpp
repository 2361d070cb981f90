/*
 * Storage for the per-ply states that make saves and unmake restores.
 */
#include "board/make_move.h"

Undo undo_stack[UNDO_STACK_SIZE];
