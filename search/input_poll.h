// Input polling while a search runs: the engine has one thread, so the search asks.
#pragma once
#include "search/search_state.h"

// The regular poll of the white alpha-beta function. Reads a waiting line, a queued one
// first: "quit" ends the program, "stop" sets stop, anything else is dropped. Then sets
// stop when the running iteration has outlasted time_limit.
void polling_step(Search_State& state);
// The quiescence search's poll for a search whose regular poll does not come: reads every
// waiting line into the look-ahead queue until a "stop" or "quit", and tests the time limit.
void safety_poll(Search_State& state);
