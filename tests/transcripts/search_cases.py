# Search transcripts: hand-checked facts of whole searches, search control while a search
# runs, and the recorded output of fixed-depth searches. Expected output in Linux form.

import os
import re

from common import BESTMOVE, READY, TRACE_FILE, UCI_REPLY, UNKNOWN

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = os.path.join(HERE, "expected")

ILLEGAL_GO = b"Zorva: illegal go command. I am terminated.\n"

# Speed figures depend on the machine; everything else in a depth-limited search does not.
NPS_MASK = [(rb"info  nps -?\d+ ", b"info  nps N ")]


def expected(name):
    path = os.path.join(EXPECTED, name)
    if not os.path.exists(path):
        return b"<no recorded file " + name.encode() + b">"  # fails the case, loudly
    with open(path, "rb") as f:
        return f.read()


def check_lines(out):
    return [l for l in out.split(b"\n") if l.startswith((b"ERROR", b"white test_"))]


def ends_with_bestmove(out):
    if not re.search(BESTMOVE + rb"\Z", out):
        return "does not end with a bestmove line"
    return None


def quiet_search(out):
    """A search that ran to its end without any consistency-check line."""
    return ends_with_bestmove(out) or (f"check lines: {check_lines(out)[:3]!r}" if check_lines(out) else None)


def iteration_lines(out):
    return [l for l in out.split(b"\n") if l.startswith(b"info  nps ")]


def stopped_then_ready(out):
    """stop ended the search: a bestmove, then the readyok of an isready sent afterwards."""
    if not out.endswith(b"\n" + READY):
        return "no readyok after the search"
    body = out[:-len(READY)]
    err = ends_with_bestmove(body)
    if err:
        return err
    if body.count(b"readyok") != 0:
        return "an isready sent during the search was answered"
    return None


def sound_cut_search(out, must_be_cut=True):
    """A search of a lost position that a stop or the time limit cut short: the last report
    carries a finished move's score, bestmove is its line's first move, no check line.
    must_be_cut=False also takes a search that ended after a whole iteration."""
    if check_lines(out):
        return f"check lines: {check_lines(out)[:3]!r}"
    reports = iteration_lines(out)
    m = re.search(rb"bestmove (\S+)\n\Z", out)
    if not reports or not m:
        return "no iteration report or no bestmove at the end"
    last = re.search(rb" depth (\d+) .* score cp (-?\d+) .* pv (\S+) ", reports[-1])
    if not last or int(last.group(2)) > -900:
        return f"last report {reports[-1]!r} is not a queen down"
    if m.group(1) != last.group(3):
        return f"bestmove {m.group(1)!r} is not the first move of the last report"
    # Cut short: the last reported iteration announced fewer root moves than the first, or
    # a deeper one was started.
    depths = [int(l.split()[-1]) for l in out.split(b"\n") if l.startswith(b"info currmove")]
    d = int(last.group(1))
    if must_be_cut and depths.count(d) == depths.count(1) and max(depths) == d:
        return "the search was not cut short"
    return None


def first_legal_move_played(move):
    """Stopped before the first root move finished: no iteration report, and bestmove is the
    first legal move in generation order."""
    def check(out):
        err = stopped_then_ready(out)
        if err:
            return err
        if iteration_lines(out):
            return "an iteration was reported: the stop came too late for this case"
        return None if out.endswith(b"bestmove " + move + b"\n" + READY) else f"expected bestmove {move!r}"
    return check


def stop_then_quit(move):
    """A stop ended the search before any root move finished, and nothing sent with it or
    before it acted first: bestmove is the first legal move, then the quit ended the program
    without a word."""
    def check(out):
        if b"WARNING" in out:
            return "a line sent during the search reached the command loop: a line that is not stop stopped it"
        if b"quit command" in out:
            return "the quit sent behind the stop ended the search before bestmove"
        if iteration_lines(out):
            return "an iteration was reported: the stop came too late for this case"
        return None if out.endswith(b"\nbestmove " + move + b"\n") else f"expected bestmove {move!r} at the end"
    return check


def full_depth(depth):
    """The search ran to its depth: "stop " and "stopx" read by the polls did not stop it."""
    def check(out):
        if b"WARNING" in out:
            return "a line sent during the search reached the command loop: no poll read it"
        reports = iteration_lines(out)
        if not reports or b" depth %d " % depth not in reports[-1]:
            return f"last report {reports[-1:]!r}, expected depth {depth}"
        return ends_with_bestmove(out[:-len(READY)])
    return check


def iteration_count(n):
    def check(out):
        got = len(iteration_lines(out))
        return None if got == n and re.search(BESTMOVE + rb"\Z", out) else f"{got} iteration reports, expected {n}"
    return check


# Positions whose search explodes in one quiescence search (promotions everywhere). Only the
# safety poll sees input there, after some 2 seconds in the programs and 8 in the sanitizer
# build; the deadlines leave room for a slow machine.
CROWDED = "k7/PPPPPPPP/8/8/8/8/pppppppp/7K w - - 0 1"
QUEENS = "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/qqqqqqqq/qqqqqqqq/qqqqqqqq w - - 0 1"

# Hand-checked searches, recorded once for both programs: they are too small for the two
# key sets to matter. (file, case name, position, depth); record_expected.py reads them too.
HAND_CHECKED = [
    ("mate_in_one.txt", "mate in one: score mate 1 and no further iteration",
     "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 5),
    ("black_mate_in_one.txt", "black mates in one, shown from black's side",
     "position fen r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 4),
    ("black_up_a_rook.txt", "black to move: a white-negative score is shown positive",
     "position fen 4k3/r7/8/8/8/8/8/4K3 b - - 0 1", 1),
    ("promotion.txt", "promotion letters in reports and bestmove, not in currmove",
     "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", 1),
]

# White to move a queen down (the middlegame's queen taken off), and the same mirrored.
QUEEN_DOWN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N4p/PPPBBPPP/R3K2R w KQkq - 0 1"
QUEEN_DOWN_BLACK = "r3k2r/pppbbppp/2n4P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq - 0 1"
ROOK_ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"

SEARCH_CASES = [
    {
        "name": name,
        "input": ["uci", position, f"go depth {depth}"],
        "mask": NPS_MASK,
        "stdout": UCI_REPLY + expected(file),
    }
    for file, name, position, depth in HAND_CHECKED
]
SEARCH_CASES += [
    # --- hand-checked results
    {
        "name": "mated root in a fresh process: bestmove 0000",
        "input": ["uci", "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 3"],
        "stdout": UCI_REPLY + b"info  nps 0 depth 1 seldepth 0 score mate 0 nodes 0 pv \n"
                              b"bestmove 0000\n",
    },
    {
        "name": "stalemated root after a search: bestmove 0000, not the previous move",
        "input": ["uci", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 1",
                  "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3"],
        "mask": NPS_MASK,
        "stdout": UCI_REPLY + expected("mate_in_one.txt")
        + b"info  nps N depth 1 seldepth 0 score cp 0 nodes 0 pv \n"
          b"info  nps N depth 2 seldepth 0 score cp 0 nodes 0 pv \n"
          b"info  nps N depth 3 seldepth 0 score cp 0 nodes 0 pv \n"
          b"bestmove 0000\n",
    },
    {
        "name": "go depth 0 runs no iteration but still makes the trace file",
        "input": ["uci", "position startpos", "go depth 0", "go depth 256"],
        "stdout": UCI_REPLY + b"bestmove 0000\nbestmove 0000\n",
        "files": {TRACE_FILE: b""},
    },
    {
        "name": "go depth 0 and 256 after a search: bestmove 0000, not the previous move",
        "input": ["uci", "position startpos", "go depth 1", "go depth 0", "go depth 256"],
        "check": lambda out: None if out.endswith(b"bestmove b1c3\nbestmove 0000\nbestmove 0000\n")
        and not iteration_lines(out)[1:] else "expected one iteration, b1c3, then 0000 twice",
    },
    {
        "name": "ordinary searches write no check line",
        "input": ["uci",
                  "position startpos moves e2e4 c7c5 g1f3 d7d6", "go depth 6",
                  "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                  "go depth 5",
                  "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "go depth 8",
                  "isready"],
        "check": lambda out: (quiet_search(out[:-len(READY)]) if out.endswith(READY)
                              else "no readyok at the end"),
        "files": {TRACE_FILE: b""},
        "timeout": 60,
    },
    {
        "name": "searches without a king or with a king en prise end normally",
        "input": ["uci",
                  "position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go depth 3",
                  "position fen 4k3/8/8/8/8/8/8/8 w - - 0 1", "go depth 3",
                  "position fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1", "go depth 3",
                  "position fen 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "go depth 4",
                  "position fen 4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", "go depth 4",
                  "isready"],
        "check": lambda out: (None if out.endswith(READY) and out.count(b"bestmove ") == 5
                              else "not every search ended with bestmove"),
        "timeout": 60,
    },
    {
        # The deepest recursion a search reaches quickly, with its polls on the way.
        "name": "two bare kings to the greatest depth: every iteration, then bestmove",
        "input": ["uci", "position fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "go depth 50"],
        "check": lambda out: quiet_search(out) or (
            None if re.search(rb"\ninfo  nps \d+ depth 50 ", out) else "no report of depth 50"),
    },
    {
        "name": "go movetime and clocks end with bestmove",
        "input": ["uci", "position startpos", "go movetime 300", ("wait", BESTMOVE),
                  "position startpos moves e2e4", "go wtime 3000 btime 3000 winc 100 binc 100",
                  ("wait", BESTMOVE + rb"(.|\n)*" + BESTMOVE),
                  "go btime 60000", ("wait", BESTMOVE + rb"(.|\n)*" + BESTMOVE + rb"(.|\n)*" + BESTMOVE),
                  "isready"],
        "check": lambda out: (None if out.endswith(READY) and out.count(b"bestmove ") == 3
                              else "expected three searches and a readyok"),
        "timeout": 60,
    },

    # --- search control while a search runs
    {
        "name": "stop a queen down: the last report and bestmove are of finished moves",
        "input": ["uci", f"position fen {QUEEN_DOWN}", "go infinite", ("sleep", 1.0), "stop",
                  ("wait", BESTMOVE)],
        "check": sound_cut_search,
        "timeout": 30,
    },
    {
        "name": "stop a queen down, black to move: the last report and bestmove are of finished moves",
        "input": ["uci", f"position fen {QUEEN_DOWN_BLACK}", "go infinite", ("sleep", 1.0), "stop",
                  ("wait", BESTMOVE)],
        "check": sound_cut_search,
        "timeout": 30,
    },
    {
        # A warm table makes the first iterations take no time, so the deepening goes on
        # until an iteration outlasts 15 times the budget of 30 ms.
        "name": "time limit a queen down: the last report and bestmove are of finished moves",
        "input": ["uci", "setoption name Hash value 64", f"position fen {QUEEN_DOWN}", "go depth 10",
                  ("wait", BESTMOVE), "go movetime 90", ("wait", BESTMOVE + rb"(.|\n)*" + BESTMOVE)],
        "check": lambda out: sound_cut_search(out[out.index(b"bestmove"):].split(b"\n", 1)[1]),
        # On a wall clock a loaded machine can stretch one of the warm iterations past the
        # budget, and the deepening then ends after it, uncut; the processor-time clock of
        # the Linux programs keeps the cut certain.
        "wall_clock_check": lambda out: sound_cut_search(
            out[out.index(b"bestmove"):].split(b"\n", 1)[1], must_be_cut=False),
        "timeout": 60,
    },
    {
        "name": "only a whole line stop stops: 'stop ' and 'stopx' are dropped",
        "input": ["uci", f"position fen {ROOK_ENDGAME}", "go depth 13", "stop ", "stopx",
                  ("wait", BESTMOVE), "isready"],
        "check": full_depth(13),
        "timeout": 60,
    },
    {
        "name": "isready during a search is swallowed; stop ends it",
        "input": ["uci", "position startpos", "go infinite", ("sleep", 0.5), "isready",
                  ("sleep", 0.5), "stop", ("wait", BESTMOVE), "isready"],
        "check": stopped_then_ready,
        "timeout": 30,
    },
    {
        "name": "stop after a search too short to poll is an unknown command",
        "input": ["uci", "position startpos", "go depth 1", ("wait", BESTMOVE), "stop", "isready"],
        "check": lambda out: None if out.endswith(b"bestmove b1c3\n" + UNKNOWN + READY)
        else "expected bestmove, the warning for stop, readyok",
    },
    {
        "name": "crowded board: go movetime 100 answers promptly",
        "input": ["uci", f"position fen {CROWDED}", "go movetime 100", ("wait", BESTMOVE), "isready"],
        "check": lambda out: (ends_with_bestmove(out[:-len(READY)]) if out.endswith(READY)
                              else "no readyok after the search"),
        "timeout": 60,
    },
    {
        # The first root move's search explodes, so the stop comes before any root move
        # finished. White is in check from g2: h1g2 and h1h2 are the only legal moves, the
        # first of them the first generated (a king capture, lowest target first); the
        # first move generated at all, b7a8q, leaves the king in check.
        "name": "crowded board: stop ends go infinite, and the first legal move is played",
        "input": ["uci", f"position fen {CROWDED}", "go infinite", ("sleep", 1.0), "stop",
                  ("wait", BESTMOVE), "isready"],
        "check": first_legal_move_played(b"h1g2"),
        "timeout": 60,
    },
    {
        # The safety poll reads ahead to the stop: the lines before it are dropped, the
        # lines after it run after the search.
        "name": "crowded board: a stop behind other lines ends go infinite, later lines run",
        "input": ["uci", f"position fen {CROWDED}", "go infinite", "isready", "isready", "stop",
                  "isready", "position startpos", "go depth 1"],
        "check": lambda out: None if re.search(BESTMOVE + READY + rb"(.|\n)*bestmove b1c3\n\Z", out)
        and out.count(b"readyok") == 1 else "expected bestmove, one readyok, then a search of the initial position",
        "timeout": 60,
    },
    {
        # Read ahead by the safety poll while no stop comes, the lines wait for their turn.
        "name": "crowded board: lines read during a time-limited explosion run after it",
        "input": ["uci", f"position fen {CROWDED}", "go movetime 100", "isready", "position startpos",
                  "go depth 1"],
        "check": lambda out: None if re.search(BESTMOVE + READY + rb"(.|\n)*bestmove b1c3\n\Z", out)
        else "expected bestmove, readyok, then a search of the initial position",
        "timeout": 60,
    },
    {
        # Lines that merely begin with "stop" are queued, the stop drops them; the quit
        # written with the stop waits for the command loop, after bestmove.
        "name": "crowded board: only a whole-line stop stops, and a quit behind it waits for bestmove",
        "input": ["uci", f"position fen {CROWDED}", "go infinite", "stop ", "stopx", "stopping",
                  ("raw", b"stop\nquit\n")],
        "keep_open": True,
        "check": stop_then_quit(b"h1g2"),
        "status": 1,
        "timeout": 60,
    },
    {
        # 0.8 s over 60 moves to go, a third of it: a budget of 4.4 ms, a hard limit of
        # 67 ms, which the first safety poll finds passed. Without a positive limit the
        # explosion runs for hours. (Black's clock and the plies played: the unit tests.)
        "name": "crowded board: a clock under a second cuts the explosion",
        "input": ["uci", f"position fen {CROWDED}", "go wtime 800 btime 800", ("wait", BESTMOVE), "isready"],
        "check": first_legal_move_played(b"h1g2"),
        "timeout": 60,
    },
    {
        "name": "board full of queens: quit ends go infinite",
        "input": ["uci", f"position fen {QUEENS}", "go infinite", ("sleep", 1.0), "quit"],
        "keep_open": True,
        "check": lambda out: None if out.endswith(b"Zorva: quit command. I am terminated.\n")
        and b"bestmove" not in out else "no quit message, or a bestmove",
        "status": 1,
        "timeout": 60,
    },
    {
        "name": "end of input during a search: the search finishes, status 0",
        "input": ["uci", "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                  "go depth 9"],
        "check": quiet_search,
        "timeout": 60,
    },
]

# Deepening stops after the first iteration from the fourth on that outlasted the budget.
for line in ["go btime 60000", "go movetime 1", "go wtime 1 btime 1"]:
    SEARCH_CASES.append({
        "name": f"a tiny budget runs four iterations: {line}",
        "input": ["uci", "position startpos", line],
        "check": iteration_count(4),
    })

# Every go line without a usable limit ends the program, whatever came before.
for line in ["go", "go ponder", "go nodes 100000", "go mate 3", "go movestogo 30", "go winc 1000",
             "go depth 255", "go wtime -1000 btime -1000", "gofoo", "go searchmoves e2e4"]:
    SEARCH_CASES.append({
        "name": f"illegal go: {line}",
        "input": ["uci", "position startpos", line, "isready"],
        "stdout": UCI_REPLY + ILLEGAL_GO,
        "status": 1,
    })

# Fixed-depth searches recorded per program (the two builds draw different keys). Any change
# to node counts or lines shows here; re-record only for an intended change of the search.
RECORDED = [
    ("opening", "position startpos", 8),
    ("middlegame", "position fen r3k2r/pp1nqppp/2p1pn2/3pP3/1b1P4/2NB1N2/PPPQ1PPP/R3K2R w KQkq d6 0 9", 7),
    ("endgame", "position fen 8/5pk1/6p1/1P5p/P6P/6P1/5PK1/8 w - - 0 40", 8),
    ("promotions", "position fen 8/P1k5/8/8/8/8/5Kp1/8 w - - 0 1", 7),
    ("black_to_move", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5", 7),
]
for name, position, depth in RECORDED:
    for platform in ("linux", "windows"):
        SEARCH_CASES.append({
            "name": f"recorded search {name} ({platform})",
            "input": ["uci", position, f"go depth {depth}"],
            "mask": NPS_MASK,
            "stdout": UCI_REPLY + expected(f"{name}.{platform}.txt"),
            "platforms": (platform,),
            "timeout": 60,
        })
# Recorded after a second uci, which draws the next keys and makes the table anew in its
# default size: (file stem, position, depth); record_expected.py reads it too.
AFTER_SECOND_UCI = ("middlegame_second_uci",) + RECORDED[1][1:]
for platform in ("linux", "windows"):
    # With the 64 MB table of the setoption the search counts other nodes.
    name, position, depth = AFTER_SECOND_UCI
    SEARCH_CASES.append({
        "name": f"a second uci after setoption Hash brings back the default table ({platform})",
        "input": ["uci", "setoption name Hash value 64", "uci", position, f"go depth {depth}"],
        "mask": NPS_MASK,
        "stdout": UCI_REPLY + UCI_REPLY + expected(f"{name}.{platform}.txt"),
        "platforms": (platform,),
        "timeout": 60,
    })


def iteration_scores(out):
    """The score part and the line of every iteration report, speed left out."""
    return [re.sub(rb"^info  nps -?\d+ ", b"", l) for l in iteration_lines(out)]


def position_case(name, lines, warnings, last_report, depth=1):
    """Position lines followed by one shallow search: its report shows what was set up."""
    def check(out):
        got = out.count(b"WARNING ! moves error\n")
        if got != warnings:
            return f"{got} move warnings, expected {warnings}"
        reports = iteration_scores(out)
        if not reports or reports[-1] != last_report:
            return f"last iteration report {reports[-1:]!r}, expected {last_report!r}"
        return None
    return {"name": f"position: {name}", "input": ["uci"] + lines + [f"go depth {depth}"], "check": check}


PROMOTE = "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves "
SEARCH_CASES += [
    position_case("position foo sets up the initial position",
                  ["position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "position foo"], 0,
                  b"depth 1 seldepth 1 score cp 12 nodes 20 pv b1c3 "),
    position_case("bare position", ["position"], 0, b"depth 1 seldepth 1 score cp 12 nodes 20 pv b1c3 "),
    position_case("moves are played", ["position startpos moves e2e4 e7e5 g1f3"], 0,
                  b"depth 1 seldepth 1 score cp 0 nodes 29 pv f8d6 "),
    position_case("a move that does not exist warns and changes nothing",
                  ["position startpos moves e2e5"], 1, b"depth 1 seldepth 1 score cp 12 nodes 20 pv b1c3 "),
    position_case("two blanks between moves: the rest is misread",
                  ["position startpos moves e2e4  e7e5"], 1, b"depth 1 seldepth 1 score cp 12 nodes 20 pv b8c6 "),
    position_case("promotion to a knight", [PROMOTE + "a7a8n"], 0, b"depth 1 seldepth 1 score cp -410 nodes 5 pv e8d7 "),
    position_case("promotion to a rook", [PROMOTE + "a7a8r"], 0, b"depth 1 seldepth 1 score cp -606 nodes 3 pv e8d7 "),
    position_case("promotion without a letter is a queen", [PROMOTE + "a7a8"], 0,
                  b"depth 1 seldepth 1 score cp -1199 nodes 3 pv e8d7 "),
    position_case("a promotion letter after an ordinary move warns", ["position startpos moves e2e4n"], 1,
                  b"depth 1 seldepth 1 score cp 12 nodes 20 pv b1c3 "),
    # A rook down, black steps back to the game's first position: a draw, so it is best.
    position_case("a line back to a game position scores 0",
                  ["position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1"], 0,
                  b"depth 2 seldepth 1 score cp 0 nodes 27 pv d8e8 ", depth=2),
    position_case("without that game history the same move is no draw",
                  ["position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a3"], 0,
                  b"depth 2 seldepth 2 score cp -607 nodes 32 pv d8c7 e1d2 ", depth=2),
    position_case("the 256th move is recorded in place of the first",
                  ["position startpos moves" + " g1f3 g8f6 f3g1 f6g8" * 64], 0,
                  b"depth 1 seldepth 1 score cp 12 nodes 20 pv b1c3 "),
]
