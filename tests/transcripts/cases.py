# Transcript cases for the engine; field reference in run_transcripts.py.
# Expected output is written in Linux form ("\n"); the runner turns it into
# "\r\n" for the Windows program.

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import BESTMOVE, READY, TRACE_FILE, UCI_REPLY, UNKNOWN  # noqa: E402


# "освобождать нечего " in Windows-1251: resize of a table that was never made.
NOTHING_TO_FREE = (b"\xee\xf1\xe2\xee\xe1\xee\xe6\xe4\xe0\xf2\xfc "
                   b"\xed\xe5\xf7\xe5\xe3\xee \n")


def search_ended(out, checks_quiet=True):
    """A search that ran to its end: bestmove is the last line, and (unless
    told otherwise) no consistency-check line came out on the way."""
    if not re.search(BESTMOVE + rb"\Z", out):
        return "does not end with a bestmove line"
    if not checks_quiet:
        return None
    bad = [line for line in out.split(b"\n") if line.startswith((b"ERROR", b"white test_"))]
    if bad:
        return f"check lines: {bad[:3]!r}"
    return None


def quit_mid_search(out):
    if not out.endswith(b"Zorva: quit command. I am terminated.\n"):
        return "does not end with the quit message"
    if b"bestmove" in out:
        return "wrote bestmove"
    return None


# The command loop stores at most 65533 characters of a line.
LONGEST_LINE = 65533

CASES = [
    # --- identification and readiness
    {
        "name": "uci identifies, uciok keeps its trailing blank",
        "input": ["uci"],
        "stdout": UCI_REPLY,
    },
    {
        "name": "isready answers readyok and an empty line",
        "input": ["isready"],
        "stdout": READY,
    },
    {
        "name": "every uci answers in full",
        "input": ["uci", "isready", "uci", "isready"],
        "stdout": UCI_REPLY + READY + UCI_REPLY + READY,
    },
    {
        "name": "ucinewgame is silent, before and after uci",
        "input": ["ucinewgame", "uci", "ucinewgame", "isready"],
        "stdout": UCI_REPLY + READY,
    },

    # --- prefix matching: case-sensitive, from the first character
    {
        "name": "prefix matches",
        "input": ["ucix", "isready now", "ucinewgamex", "isreadyisready"],
        "stdout": UCI_REPLY + READY + READY,
    },
    {
        "name": "unknown commands warn and change nothing",
        "input": [" uci", "UCI", "", "Isready", "stop", "ponderhit", "uc", "\tisready",
                  "isready"],
        "stdout": UNKNOWN * 8 + READY,
    },
    {
        # Linux keeps the "\r" in the line, Windows text mode drops it: the
        # answers are the same either way.
        "name": "CRLF line ends",
        "input": [("raw", b"\r\n"), ("raw", b"isready\r\n")],
        "stdout": UNKNOWN + READY,
    },
    {
        # Windows text mode: a Ctrl-Z byte ends the input, wherever it comes in a block.
        "name": "Ctrl-Z ends the input on Windows",
        "input": [("raw", b"isready\nisready\x1aisready\nisready\n")],
        "stdout": READY + READY,
        "platforms": ("windows",),
    },
    {
        "name": "Ctrl-Z is an ordinary byte on Linux",
        "input": [("raw", b"isready\nisready\x1aisready\nisready\n")],
        "stdout": READY + READY + READY,
        "platforms": ("linux",),
    },

    # --- setoption
    {
        "name": "setoption variants are silent",
        "input": ["uci",
                  "setoption name Hash value 64",
                  "setoption name Hash value 0",
                  "setoption name Hash value 65536",
                  "setoption name Hash value abc",
                  "setoption name Hash value -1",
                  "setoption name Hash value 1",
                  "setoption name Other value 3",
                  "setoption",
                  "setoptionHash value 2",
                  "setoption name Hash value 256",
                  "uci",
                  "isready"],
        "stdout": UCI_REPLY + UCI_REPLY + READY,
    },
    {
        "name": "setoption without a Hash value needs no table",
        "input": ["setoption name Hash value 0", "setoption name Hash value abc",
                  "setoption name Threads value 4", "setoption name Hash", "isready"],
        "stdout": READY,
    },
    {
        "name": "setoption Hash before uci: nothing to free, status 1",
        "input": ["setoption name Hash value 64", "isready"],
        "stdout": NOTHING_TO_FREE,
        "status": 1,
    },
    {
        "name": "setoption 65537 before uci is a resize to 1 MB",
        "input": ["setoption name Hash value 65537"],
        "stdout": NOTHING_TO_FREE,
        "status": 1,
    },

    # --- ending
    {
        "name": "quit is silent, status 1, nothing after it runs",
        "input": ["quit", "isready", "uci"],
        "stdout": b"",
        "status": 1,
    },
    {
        "name": "quit after uci",
        "input": ["uci", "setoption name Hash value 16", "quit"],
        "stdout": UCI_REPLY,
        "status": 1,
    },
    {
        "name": "quitting is quit",
        "input": ["quitting"],
        "stdout": b"",
        "status": 1,
    },
    {
        "name": "quit ends the program with stdin still open",
        "input": ["isready", "quit"],
        "keep_open": True,
        "stdout": READY,
        "status": 1,
        "timeout": 10,
    },
    {
        "name": "end of input without any command: status 0",
        "input": [],
        "stdout": b"",
    },
    {
        "name": "end of input after commands: status 0",
        "input": ["uci", "isready"],
        "stdout": UCI_REPLY + READY,
    },
    {
        "name": "last line without line feed is still dispatched",
        "input": ["uci", ("raw", b"isready")],
        "stdout": UCI_REPLY + READY,
    },
    {
        "name": "answers arrive before end of input",
        "input": ["uci", ("wait", rb"uciok \n$"), "isready", ("wait", rb"readyok \n\n$")],
        "stdout": UCI_REPLY + READY,
    },

    # --- line length
    {
        "name": "longest line is dispatched",
        "input": ["isready" + "x" * (LONGEST_LINE - 7), "isready"],
        "stdout": READY + READY,
    },
    {
        "name": "longest unknown line warns",
        "input": ["x" * LONGEST_LINE, "isready"],
        "stdout": UNKNOWN + READY,
    },
    {
        "name": "over-long line ends the loop undispatched, status 0",
        "input": ["isready" + "x" * (LONGEST_LINE + 1 - 7), "isready"],
        "stdout": b"",
    },
    {
        "name": "far over-long line ends the loop after earlier answers",
        "input": ["isready", "uci" + "x" * 200000, "isready"],
        "stdout": READY,
    },

    # --- searches: the reports themselves are checked elsewhere; these pin
    # the ends of a go and the polling of standard input
    {
        "name": "go without a usable limit ends the program",
        "input": ["uci", "position startpos", "go movestogo 30 winc 1000", "isready"],
        "stdout": UCI_REPLY + b"Zorva: illegal go command. I am terminated.\n",
        "status": 1,
    },
    {
        "name": "go depth 3 ends with bestmove and an empty trace file",
        "input": ["uci", "position startpos", "go depth 3"],
        "check": search_ended,
        "files": {TRACE_FILE: b""},
    },
    {
        "name": "stop during go infinite ends with bestmove",
        "input": ["uci", "position startpos", "go infinite", ("sleep", 1.0), "stop",
                  ("wait", BESTMOVE), "isready"],
        # After a stop the white nodes return 0, so the root may take a line
        # that does not carry its score and say so: check lines are allowed.
        "check": lambda out: (search_ended(out[:-len(READY)], checks_quiet=False)
                              if out.endswith(READY) else "no readyok after the search"),
        "files": {TRACE_FILE: b""},
    },
    {
        "name": "quit during go infinite: message, no bestmove, status 1",
        "input": ["uci", "position startpos", "go infinite", ("sleep", 1.0), "quit"],
        "keep_open": True,
        "check": quit_mid_search,
        "status": 1,
    },
]


# Whole searches: hand-checked results, control during a search, recorded outputs.
from search_cases import SEARCH_CASES  # noqa: E402

CASES += SEARCH_CASES
