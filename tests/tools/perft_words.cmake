# cmake -DPROGRAM=<the perft tool's command, words joined by |> -P perft_words.cmake
# The FEN as one quoted argument and as the separate words a shell passes when it is not
# quoted must give the same division, move by move. Here the side, the castling rights and
# the en passant square each change the counts.
set(board r3k2r/1p4p1/8/8/1pP5/8/6P1/R3K2R)
set(fields b KQkq c3 0 1)
set(total 22646)

string(REPLACE "|" ";" program "${PROGRAM}")
list(JOIN fields " " fields_text)
execute_process(COMMAND ${program} 3 "${board} ${fields_text}" RESULT_VARIABLE status_quoted
                OUTPUT_VARIABLE quoted ERROR_VARIABLE errors_quoted)
execute_process(COMMAND ${program} 3 ${board} ${fields} RESULT_VARIABLE status_words
                OUTPUT_VARIABLE words ERROR_VARIABLE errors_words)
if(NOT status_quoted EQUAL 0 OR NOT status_words EQUAL 0)
  message(FATAL_ERROR "status ${status_quoted} (quoted FEN), ${status_words} (separate words)\n"
                      "${errors_quoted}${errors_words}")
endif()
if(NOT quoted MATCHES "Nodes searched: ${total}")
  message(FATAL_ERROR "the quoted FEN gave, expected ${total} nodes:\n${quoted}")
endif()
if(NOT words STREQUAL quoted)
  message(FATAL_ERROR "the FEN as separate words gave:\n${words}\nthe quoted FEN:\n${quoted}")
endif()
message(STATUS "quoted and as separate words: the same division, ${total} nodes")
