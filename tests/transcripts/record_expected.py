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
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import search_cases as sc  # noqa: E402


def run(command, lines):
    data = "".join(l + "\n" for l in lines).encode()
    # The engine leaves its trace file in the working directory.
    with tempfile.TemporaryDirectory(prefix="zorva-record-") as scratch:
        out = subprocess.run(command, input=data, stdout=subprocess.PIPE, cwd=scratch, timeout=600).stdout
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
    if args.command:
        # The program runs in a scratch directory: pin down relative paths.
        command = [os.path.abspath(w) if os.path.exists(w) else w for w in shlex.split(args.command)]
    else:
        command = [os.path.abspath(args.program)]
    jobs = [(f"{n}.{args.platform}.txt", ["uci", p, f"go depth {d}"]) for n, p, d in sc.RECORDED]
    if args.platform == "linux":
        jobs += [(f, ["uci", p, f"go depth {d}"]) for f, _, p, d in sc.HAND_CHECKED]
    for name, lines in jobs:
        if args.only and not any(o in name for o in args.only):
            continue
        with open(os.path.join(sc.EXPECTED, name), "wb") as f:
            f.write(run(command, lines))
        print("wrote", name)


if __name__ == "__main__":
    main()
