# Texts the engine writes, shared by the transcript tables.

UCI_REPLY = (b"id name Zorva_r2_1_Beta_4_6_2010_QX\n"
             b"id author Holvard Teskin\n"
             b"option name Hash type spin default 1 min 1 max 1024\n"
             b"uciok \n")
READY = b"readyok \n\n"
UNKNOWN = b"WARNING ! Unknown command\n"
TRACE_FILE = "_TEST_DEEPENING.txt"
BESTMOVE = rb"bestmove [a-h][1-8][a-h][1-8][nbrq]?\n"
