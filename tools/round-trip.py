#!/usr/bin/env python3
"""tools/round-trip.py [--runs N] [--plies 0,100,200] [--max-median MS] [PROGRAM ...]

Times "position startpos moves <N plies>" + "isready" -> "readyok" round trips, as a GUI
sees them before every search: the time from writing the position line to reading the
answer. Runs every program side by side, interleaved over N and over the programs, and
prints the median and the maximum per program and N, in milliseconds.

A Windows program (.exe) runs under Wine through zorva-launch.exe (by default the one
beside it), with one wineserver kept up for the run. Without PROGRAMs: the linux32,
linux64 and win64 engines of this checkout's build/ that exist.

--max-median MS: exit status 1 when the median of the largest N exceeds MS for any
program (the regression test of reading input in blocks).
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
sys.path.insert(0, os.path.join(root, "tests"))
from engine_driver import (EngineProcess, WineServer, add_program_options, is_windows_program,  # noqa: E402
                           wine_command, wine_environment)

# A legal game of any length: the knights go out and back.
DANCE = ["g1f3", "g8f6", "f3g1", "f6g8"]


def position_line(plies):
    moves = (DANCE * (plies // len(DANCE) + 1))[:plies]
    return "position startpos" + (" moves " + " ".join(moves) if moves else "")


class Program:
    def __init__(self, path, args, workdir):
        self.path = path
        if is_windows_program(path):
            launcher = args.launcher or os.path.join(os.path.dirname(path), "zorva-launch.exe")
            command = wine_command(args.wine, path, launcher)
            env = wine_environment(args.wineprefix)
        else:
            command, env = [os.path.abspath(path)], dict(os.environ)
        self.process = EngineProcess(command, workdir, env)
        self.times = {}  # plies -> seconds of each round trip

    def send(self, line):
        self.process.write(line.encode() + b"\n")

    def wait(self, prefix, timeout):
        deadline = time.monotonic() + timeout
        while True:
            line = self.process.read_line(deadline)
            if line is None:
                raise RuntimeError(f"{self.path}: output ended while waiting for {prefix!r}")
            if line.startswith(prefix):
                return

    def round_trip(self, plies, timeout):
        line = position_line(plies)
        start = time.monotonic()
        self.send(line)
        self.send("isready")
        self.wait("readyok", timeout)
        return time.monotonic() - start

    def close(self):
        self.process.close_input()
        try:
            self.process.proc.wait(timeout=15)
        except Exception:
            self.process.kill()
        self.process.finish_reading(2)


def default_programs():
    found = []
    for preset, name in (("linux32", "zorva"), ("linux64", "zorva64"), ("win64", "zorva64.exe")):
        path = os.path.join(root, "build", preset, name)
        if os.path.isfile(path):
            found.append(path)
    return found


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[2])
    p.add_argument("programs", nargs="*", metavar="PROGRAM")
    p.add_argument("--runs", type=int, default=20, help="round trips per program and N (default 20)")
    p.add_argument("--plies", default="0,100,200", help="the Ns, comma-separated (default 0,100,200)")
    p.add_argument("--max-median", type=float, metavar="MS")
    p.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for one answer")
    # Without --launcher: the zorva-launch.exe beside each .exe; without --wineprefix: the
    # prefix of the build tree of the first .exe (build/win64/wineprefix).
    add_program_options(p)
    args = p.parse_args(argv)
    plies = [int(n) for n in args.plies.split(",")]
    paths = args.programs or default_programs()
    if not paths:
        p.error("no programs given and none built")

    workdir = tempfile.mkdtemp(prefix="zorva-round-trip-")
    windows = [path for path in paths if is_windows_program(path)]
    if windows and not args.wineprefix:
        args.wineprefix = os.path.join(os.path.dirname(os.path.abspath(windows[0])), "wineprefix")
    wine = bool(windows)
    server = WineServer(args.wineserver if wine else None, wine_environment(args.wineprefix))
    server.start()
    programs = []
    try:
        for path in paths:
            program = Program(path, args, workdir)
            programs.append(program)
            program.send("uci")
            program.wait("uciok", args.timeout * 4)  # a first Wine start sets up the prefix
            program.round_trip(max(plies), args.timeout)  # warm
        for _ in range(args.runs):
            for n in plies:
                for program in programs:
                    program.times.setdefault(n, []).append(program.round_trip(n, args.timeout))
    finally:
        for program in programs:
            program.close()
        server.stop()
        shutil.rmtree(workdir, ignore_errors=True)

    print(f"{args.runs} round trips each, milliseconds")
    print(f"{'program':48s} {'plies':>5s} {'median':>9s} {'max':>9s}")
    failed = []
    for program in programs:
        for n in plies:
            times = program.times[n]
            median = statistics.median(times) * 1000
            print(f"{program.path:48s} {n:5d} {median:9.3f} {max(times) * 1000:9.3f}")
            if args.max_median is not None and n == max(plies) and median > args.max_median:
                failed.append(f"{program.path}: median {median:.3f} ms at {n} plies "
                              f"(limit {args.max_median:g} ms)")
    for text in failed:
        print(f"FAIL  {text}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
