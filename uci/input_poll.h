// Input polling while a search runs: the engine has one thread, so the search asks.
#pragma once
#include "search/search_state.h"

// Reads a waiting line: "quit" ends the program, "stop" sets stop, anything else is dropped.
// Then sets stop when the running iteration has outlasted time_limit.
void polling_step(Search_State& state);
