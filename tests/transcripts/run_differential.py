#!/usr/bin/env python3
"""Differential test of the quiescence search's safety poll: whole scripts,
written to the program at once, must give the same output as from the
test-only variant built without the safety poll.

The scripts queue ucinewgame, position, go and isready lines behind deep
searches over played-out games. A line read during a search is dropped only
where the regular polling reads it; anything else in the program's reading of
its input shows up here as a different table age, a table left uncleared, a
search too few or a readyok too many, and so as different bytes.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_transcripts import PLATFORMS, Case, Runner, WineServer, add_program_options, diff  # noqa: E402

KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
ROOK_ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"

# Self-play games of the engine, played out to move 30.
GAMES = [
    "f2f4 e7e5 f4e5 d7d6 g1f3 c8f5 e5d6 c7d6 e2e3 b8c6 f1b5 g8f6 e1g1 f8e7 b5c6 b7c6 d2d3 e8g8 "
    "b1c3 a8b8 f3d4 f5g4 d4c6 g4d1 c6d8 d1c2 d8c6 b8b7 f1f4 c2d3 f4d4 d3c2 a2a4 f6e8 c3b5 e7f6 "
    "b5d6 b7c7 d6e8 f8e8 d4d6 e8c8 c6b4 c2e4 c1d2 f6e5 d6d4 e5d4 e3d4 a7a5 a1e1 f7f5 e1e4 f5e4 "
    "b4d5 c7f7 d5e3 f7b7",
    "e2e4 e7e6 d2d4 d7d5 e4d5 e6d5 f1e2 f8e7 g1f3 g8f6 e1g1 c8e6 c1e3 e8g8 b1d2 b8d7 c2c4 c7c6 "
    "d1b3 d8b8 a2a4 a7a5 f1c1 e6g4 e3g5 e7b4 c4d5 b4d2 g5d2 c6d5 e2b5 b8d6 b5d7 g4d7 f3e5 d7c6 "
    "d2f4 f6h5 b3f3 d6f6 f4d2 f6f3 g2f3 a8a6 c1c5 f8a8 e5c6 b7c6 a1c1 g7g5 c5c6 a6c6 c1c6 a8b8 "
    "c6c5 b8b2 d2g5 b2b1",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 e8g8 g1f3 d7d6 f1e2 c8g4 e1g1 b8d7 c1g5 g4f3 e2f3 e7e5 "
    "a2a4 f8e8 g5f6 d7f6 d4e5 e8e5 a4a5 a7a6 f1e1 b7b6 c3d5 b6a5 a1a5 c7c6 d5f6 d8f6 a5a3 e5c5 "
    "b2b3 f6f4 d1e2 a6a5 b3b4 c5g5 b4a5 g5a5 a3a5 a8a5 e1b1 a5a1 b1a1 g7a1 e2d1 a1e5 g2g3 f4f6 "
    "f3g2 c6c5 d1f1 f6e6",
]


def game_script(moves, plies, depths):
    """Searches at the given plies of one game, each with its queued neighbours."""
    lines = ["uci"]
    for n, ply in enumerate(plies):
        if n % 2 == 0:
            lines.append("ucinewgame")
        lines.append(f"position startpos moves {' '.join(moves[:ply])}")
        for depth in depths:
            lines += [f"go depth {depth}", "isready"]
    return lines


SCRIPTS = [
    ("a queued ucinewgame behind a deep search",
     ["uci", f"position fen {KIWIPETE}", "go depth 8", "ucinewgame",
      f"position fen {ROOK_ENDGAME}", "go depth 5"]),
] + [
    (f"game {i + 1}, depths 8 and 10 every sixth ply", game_script(g.split(), range(6, 61, 6), (8, 10)))
    for i, g in enumerate(GAMES)
]

# Speed figures are the only thing that may differ between two runs.
NPS = re.compile(rb"info  nps -?\d+ ")


def run(runner, lines):
    got = {}

    def keep(out):
        got["out"] = out
        return None

    case = Case({"name": "script", "input": lines, "check": keep, "timeout": 240})
    error, _ = runner.run(case)
    return error, NPS.sub(b"info  nps N ", got.get("out", b""))


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--program", required=True)
    p.add_argument("--reference", required=True, help="the same program without the safety poll")
    p.add_argument("--platform", choices=PLATFORMS, default="linux")
    add_program_options(p, emulator=True)
    p.add_argument("--launch-all", action="store_true",
                   help="run the Windows programs through the launcher")
    args = p.parse_args(argv)
    args.keep = False

    runners = {}
    for which in ("program", "reference"):
        a = argparse.Namespace(**vars(args))
        a.program = getattr(args, which)
        runners[which] = Runner(a)

    passed = failed = 0
    wineserver = args.wineserver if args.platform == "windows" else None
    with WineServer(wineserver, runners["program"].env):
        for name, lines in SCRIPTS:
            (error, out), (ref_error, ref_out) = (run(runners[w], lines) for w in ("program", "reference"))
            problem = error or ref_error
            if not problem and out != ref_out:
                problem = "output differs (-without safety poll +program):\n" + diff(ref_out, out)
            if problem:
                failed += 1
                print(f"FAIL  {name}: {problem}")
            else:
                passed += 1
                print(f"ok    {name}")
            sys.stdout.flush()
    print(f"{args.program} vs {args.reference} [{args.platform}]: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
