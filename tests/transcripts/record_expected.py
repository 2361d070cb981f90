#!/usr/bin/env python3
"""Writes the expected output files of the search transcripts from a program's own output.

Only for an intended change of the search: check the new output by hand first.
    record_expected.py --program build/linux32/zorva [--only NAME...]
A Windows program runs under Wine through the launcher, as in the transcript tests:
    record_expected.py --program build/win64/zorva64.exe --launcher build/win64/zorva-launch.exe \\
        --wineprefix build/win64/wineprefix
"""

import argparse
import os
import re
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.dirname(here)]
import search_cases as sc  # noqa: E402
from engine_driver import (WineServer, add_program_options, is_windows_program, run_to_end,  # noqa: E402
                           wine_command, wine_environment)


def record(command, env, lines):
    data = "".join(l + "\n" for l in lines).encode()
    # The engine leaves its trace file in the working directory.
    with tempfile.TemporaryDirectory(prefix="zorva-record-") as scratch:
        status, out, _ = run_to_end(command, data, scratch, env, timeout=600)
    out = out.replace(b"\r\n", b"\n")
    for pattern, replacement in sc.NPS_MASK:
        out = re.sub(pattern, replacement, out)
    replies = sc.UCI_REPLY * lines.count("uci")
    assert status == 0 and out.startswith(replies), (status, out[:200])
    return out[len(replies):]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--program", required=True)
    add_program_options(ap, emulator=True)
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    windows = is_windows_program(args.program)
    platform = "windows" if windows else "linux"
    if windows:
        command, env = wine_command(args.wine, args.program, args.launcher), wine_environment(args.wineprefix)
    else:
        command = ([args.emulator] if args.emulator else []) + [os.path.abspath(args.program)]
        env = dict(os.environ)
    jobs = [(f"{n}.{platform}.txt", ["uci", p, f"go depth {d}"]) for n, p, d in sc.RECORDED]
    name, p, d = sc.AFTER_SECOND_UCI
    jobs.append((f"{name}.{platform}.txt", ["uci", "uci", p, f"go depth {d}"]))
    if not windows:
        jobs += [(f, ["uci", p, f"go depth {d}"]) for f, _, p, d in sc.HAND_CHECKED]
    with WineServer(args.wineserver if windows else None, env):
        for name, lines in jobs:
            if args.only and not any(o in name for o in args.only):
                continue
            with open(os.path.join(sc.EXPECTED, name), "wb") as f:
                f.write(record(command, env, lines))
            print("wrote", name)


if __name__ == "__main__":
    main()
