#!/usr/bin/env python3
"""Writes the expected output files of the search transcripts from a program's own output.

Only for an intended change of the search: check the new output by hand first.
    record_expected.py --platform linux --program build/linux32/zorva [--only NAME...]
For Windows pass --platform windows and a --command prefix, for example
    --command "/usr/lib/wine/wine64 build/win64/zorva64.exe"
"""

import argparse
import os
import re
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import search_cases as sc  # noqa: E402

# Hand-checked cases share one file for both programs: their searches are too small
# for the key sets to matter.
SHARED = {
    "mate_in_one.txt": ["uci", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 5"],
    "black_mate_in_one.txt": ["uci", "position fen r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "go depth 4"],
    "black_up_a_rook.txt": ["uci", "position fen 4k3/r7/8/8/8/8/8/4K3 b - - 0 1", "go depth 1"],
    "promotion.txt": ["uci", "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "go depth 1"],
}


def run(command, lines):
    data = "".join(l + "\n" for l in lines).encode()
    out = subprocess.run(command, input=data, stdout=subprocess.PIPE, cwd="/tmp", timeout=600).stdout
    out = out.replace(b"\r\n", b"\n")
    for pattern, replacement in sc.NPS_MASK:
        out = re.sub(pattern, replacement, out)
    assert out.startswith(sc.UCI_REPLY), out[:200]
    return out[len(sc.UCI_REPLY):]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--platform", choices=("linux", "windows"), required=True)
    ap.add_argument("--program")
    ap.add_argument("--command")
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    command = shlex.split(args.command) if args.command else [os.path.abspath(args.program)]
    jobs = [(f"{n}.{args.platform}.txt", ["uci", p, f"go depth {d}"]) for n, p, d in sc.RECORDED]
    if args.platform == "linux":
        jobs += list(SHARED.items())
    for name, lines in jobs:
        if args.only and not any(o in name for o in args.only):
            continue
        with open(os.path.join(sc.EXPECTED, name), "wb") as f:
            f.write(run(command, lines))
        print("wrote", name)


if __name__ == "__main__":
    main()
