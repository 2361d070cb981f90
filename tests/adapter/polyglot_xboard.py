#!/usr/bin/env python3
"""Adapter test: an xboard session through Debian's polyglot, with Zorva as
polyglot's UCI engine, spoken to as xboard speaks to an engine.

The session, all in one polyglot process:
  handshake    "xboard", "protover 2"; the features up to "feature done=1"
               (coordinate moves, usermove, time, ping; the engine's name)
  self-play    "new", a time control, then "time"/"otim" and "go" for every
               ply, so the engine moves as both sides
  user game    "new", "force", "usermove" for an opening, "go", then the
               engine answers the "user"'s moves (legal moves picked at random,
               seeded) as the other side
  move now     "st" with a long budget, "go", "?" once the engine is thinking:
               the move must come at once
  quit         polyglot must end, with status 0

Faults, any of which fails the run:
  a relayed move that is not legal (the reference engine, Debian's
  stockfish, lists the legal moves of each position)
  no move within --move-timeout, or a clock that runs below zero
  polyglot reporting an engine fault: "tellusererror"/"telluser"/"Error"
  lines, "Illegal move" (polyglot and the test disagree on the position),
  a result line from polyglot itself (it resigns for an engine that plays an
  illegal move), polyglot ending before "quit"
  an engine line that starts with WARNING (it rejected what polyglot sent)
  a "?" that does not bring the move within --move-now-limit seconds

The engine's consistency-check lines are the game test's business
(tests/games/play_games.py); a stopped search writes some by design.

The last line is "N passed, N failed" (the parts of the session).
"""

import argparse
import os
import random
import re
import shlex
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir))
from engine_driver import (Engine, EngineGone, EngineTimeout, Referee, add_program_options,  # noqa: E402
                           find_stockfish, is_windows_program, wine_command, wine_environment)

MOVE_RE = re.compile(r"move ([a-h][1-8][a-h][1-8][nbrq]?)$")
RESULT_RE = re.compile(r"(1-0|0-1|1/2-1/2|\*) \{(.*)\}$")
# What polyglot writes to the GUI when something went wrong.
ERROR_PREFIXES = ("tellusererror", "telluser", "Error", "Illegal move", "askuser")
FEATURES_WANTED = ("usermove=1", "time=1", "ping=1", "san=0")
# A few short openings for the user game; the rest of its moves are random.
USER_OPENINGS = ["e2e4 c7c5 g1f3", "d2d4 g8f6 c2c4 e7e6", "e2e4 e7e5 g1f3 b8c6 f1b5"]
MOVE_NOW_OPENING = "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7"


class Fault(Exception):
    pass


def polyglot_ini(engine_command, engine_dir, log_file):
    """polyglot's own settings file. Backslashes and the other characters
    that mean something to its ini reader are quoted with a backslash."""
    def quote(text):
        return re.sub(r"([;#\[\]=\\])", r"\\\1", text)
    return ("[PolyGlot]\n"
            f"EngineDir = {quote(engine_dir)}\n"
            f"EngineCommand = {quote(engine_command)}\n"
            "Log = true\n"
            f"LogFile = {quote(log_file)}\n"
            "[Engine]\n"
            "Hash = 16\n")


class Session:
    """polyglot in xboard mode, and the game as the test keeps it."""

    def __init__(self, adapter, referee, args):
        self.adapter = adapter
        self.referee = referee
        self.args = args
        self.moves = []
        self.engine_moves = 0
        self.ping = 0

    def send(self, line):
        self.adapter.send(line)

    def errors_in(self, lines):
        for line in lines:
            if line.startswith(ERROR_PREFIXES):
                raise Fault(f"polyglot reported {line!r} after {self.position()}")
            m = RESULT_RE.match(line)
            if m and m.group(2).startswith("polyglot"):
                raise Fault(f"polyglot ended the game: {line!r} after {self.position()}")

    def position(self):
        return "position startpos" + (" moves " + " ".join(self.moves) if self.moves else "")

    def sync(self):
        """ping/pong: everything sent so far has been dealt with."""
        self.ping += 1
        self.send(f"ping {self.ping}")
        lines = self.adapter.read_until(lambda l: l == f"pong {self.ping}",
                                        self.args.move_timeout)
        self.errors_in(lines)

    def handshake(self):
        self.send("xboard")
        self.send("protover 2")
        lines = self.adapter.read_until(lambda l: l == "feature done=1",
                                        self.args.handshake_timeout)
        self.errors_in(lines)
        features = " ".join(l[len("feature "):] for l in lines if l.startswith("feature "))
        for wanted in FEATURES_WANTED:
            if wanted not in features.split():
                raise Fault(f"feature {wanted} missing: {features}")
        name = re.search(r'myname="([^"]*)"', features)
        if not name or not (name.group(1).startswith("Zorva") or self.args.any_name):
            raise Fault(f"the engine's name is not in the features: {features}")
        return f"myname {name.group(1)}"

    def new_game(self):
        self.send("new")
        self.send("easy")  # no pondering
        self.send("post")
        self.moves = []

    def legal(self):
        legal, fen, _ = self.referee.examine(self.moves)
        return legal, fen

    def engine_move(self, clocks, timeout=None):
        """Reads the engine's move; returns (move, seconds), move None when
        polyglot declared the game over (mate or a draw)."""
        start = time.monotonic()
        lines = self.adapter.read_until(lambda l: MOVE_RE.match(l) or RESULT_RE.match(l),
                                        timeout or self.args.move_timeout)
        seconds = time.monotonic() - start
        self.errors_in(lines)
        m = MOVE_RE.match(lines[-1])
        if not m:
            legal, fen = self.legal()
            if legal and "Draw by" not in lines[-1]:
                raise Fault(f"result {lines[-1]!r} with legal moves left (FEN {fen})")
            return None, seconds
        move = m.group(1)
        legal, fen = self.legal()
        if move not in legal:
            raise Fault(f"illegal move {move} relayed after {self.position()} (FEN {fen}); "
                        f"legal: {' '.join(sorted(legal))}")
        side = len(self.moves) % 2
        if clocks is not None:
            clocks[side] -= seconds
            if clocks[side] < 0:
                raise Fault(f"the engine overstepped its clock by {-clocks[side]:.3f} s "
                            f"with {move} after {self.position()}")
            clocks[side] += self.args.inc
        self.moves.append(move)
        self.engine_moves += 1
        # A game can end with the engine's move; polyglot says so at once.
        return move, seconds

    def send_clocks(self, clocks, engine_side):
        self.send(f"time {max(0, int(clocks[engine_side] * 100))}")
        self.send(f"otim {max(0, int(clocks[1 - engine_side] * 100))}")

    def level(self):
        minutes, seconds = divmod(int(self.args.base), 60)
        self.send(f"level 0 {minutes}:{seconds:02d} {self.args.inc:g}")
        return [self.args.base, self.args.base]

    def self_play(self):
        """The engine plays both sides: "go" for each ply."""
        self.new_game()
        clocks = self.level()
        for _ in range(self.args.self_plies):
            self.send_clocks(clocks, len(self.moves) % 2)
            self.send("go")
            move, _ = self.engine_move(clocks)
            if move is None:
                break
        self.send("force")
        self.sync()
        return f"{len(self.moves)} plies, clocks {clocks[0]:.1f} s / {clocks[1]:.1f} s"

    def user_game(self, rng):
        """The user enters an opening in force mode, hands the engine the
        side to move, then plays the other side."""
        self.new_game()
        clocks = self.level()
        self.send("force")
        for move in rng.choice(USER_OPENINGS).split():
            self.send(f"usermove {move}")
            self.moves.append(move)
        self.sync()
        engine_side = len(self.moves) % 2
        self.send_clocks(clocks, engine_side)
        self.send("go")
        move, _ = self.engine_move(clocks)
        replies = 1
        while move is not None and replies < self.args.user_moves:
            legal, _ = self.legal()
            if not legal:
                break
            user = rng.choice(sorted(legal))
            self.moves.append(user)
            self.send_clocks(clocks, engine_side)
            self.send(f"usermove {user}")
            move, _ = self.engine_move(clocks)
            replies += 1
        self.send("force")
        self.sync()
        return f"{replies} engine moves as {'white' if engine_side == 0 else 'black'}"

    def move_now(self):
        """A long think cut short by "?", in a middle game position."""
        self.new_game()
        self.send("force")
        for move in MOVE_NOW_OPENING.split():
            self.send(f"usermove {move}")
            self.moves.append(move)
        self.send(f"st {self.args.long_think}")
        self.send("go")
        # Wait for thinking output, then a little more, so the search is deep in.
        lines = self.adapter.read_until(lambda l: l[:1].isdigit(), self.args.move_timeout)
        self.errors_in(lines)
        time.sleep(self.args.think_before_move_now)
        sent = time.monotonic()
        self.send("?")
        try:
            move, _ = self.engine_move(None, timeout=self.args.move_now_limit)
        except EngineTimeout:
            raise Fault(f"no move within {self.args.move_now_limit:g} s after '?'")
        waited = time.monotonic() - sent
        if move is None:
            raise Fault("no move after '?': the game ended")
        return f"{move} {waited:.2f} s after '?'"


def engine_warnings(log_file):
    """Engine lines in polyglot's log that start with WARNING."""
    try:
        with open(log_file, encoding="latin-1") as f:
            return [l.split("Engine->Adapter: ", 1)[1].rstrip("\r\n") for l in f
                    if "Engine->Adapter: WARNING" in l]
    except OSError:
        return []


def engine_command(args):
    """polyglot's EngineCommand, which it splits like a shell (wordexp)."""
    if args.engine_cmd:
        return args.engine_cmd
    if is_windows_program(args.engine):
        return shlex.join(wine_command(args.wine, args.engine, args.launcher))
    return shlex.join([os.path.abspath(args.engine)])


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--engine", help="Zorva program (a Windows .exe runs under Wine, through --launcher)")
    p.add_argument("--engine-cmd", help="polyglot's EngineCommand as it is (shell words)")
    # One Wine process per run: no wineserver kept up for it.
    add_program_options(p, wineserver=False)
    p.add_argument("--polyglot", help="default: polyglot on PATH or /usr/games/polyglot")
    p.add_argument("--stockfish", help="legal move source (default: stockfish on PATH or "
                   "/usr/games/stockfish)")
    p.add_argument("--base", type=float, default=20.0, help="seconds per side per game")
    p.add_argument("--inc", type=float, default=0.1, help="increment in seconds")
    p.add_argument("--self-plies", type=int, default=24, help="self-play plies")
    p.add_argument("--user-moves", type=int, default=12,
                   help="engine moves in the game against the 'user'")
    p.add_argument("--long-think", type=int, default=60, help="'st' seconds before '?'")
    p.add_argument("--think-before-move-now", type=float, default=1.0)
    p.add_argument("--move-now-limit", type=float, default=2.0)
    p.add_argument("--move-timeout", type=float, default=20.0)
    p.add_argument("--handshake-timeout", type=float, default=30.0)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--any-name", action="store_true",
                   help="accept any engine name (the test's own tests)")
    p.add_argument("--keep", help="copy polyglot's log here")
    args = p.parse_args(argv)

    if not args.engine and not args.engine_cmd:
        p.error("give --engine or --engine-cmd")
    windows = is_windows_program(args.engine)
    if windows and not args.launcher:
        p.error("a Windows program needs --launcher")
    if args.engine and not os.path.isfile(args.engine):
        print(f"FAIL: engine not found: {args.engine}")
        return 1
    polyglot = args.polyglot or shutil.which("polyglot") or "/usr/games/polyglot"
    stockfish = find_stockfish(args.stockfish)
    for name, path in (("polyglot", polyglot), ("stockfish", stockfish)):
        if not path or not os.access(path, os.X_OK):
            print(f"FAIL: {name} not found; install the Debian package '{name}' "
                  "(scripts/install-deps.sh).")
            return 1

    env = wine_environment(args.wineprefix) if windows else dict(os.environ)
    workdir = tempfile.mkdtemp(prefix="zorva-polyglot-")
    log_file = os.path.join(workdir, "polyglot.log")
    ini = os.path.join(workdir, "zorva.ini")
    with open(ini, "w") as f:
        f.write(polyglot_ini(engine_command(args), workdir, log_file))

    passed = failed = 0
    referee_engine = adapter = None
    started = time.monotonic()
    rng = random.Random(args.seed)
    try:
        referee_engine = Engine("referee", [stockfish], workdir, dict(os.environ))
        referee = Referee(referee_engine, args.handshake_timeout)
        adapter = Engine("polyglot", [polyglot, ini], workdir, env)
        session = Session(adapter, referee, args)
        parts = [("handshake", session.handshake), ("self-play", session.self_play),
                 ("user game", lambda: session.user_game(rng)),
                 ("move now", session.move_now)]
        for name, part in parts:
            t = time.monotonic()
            try:
                text = part() or ""
            except (Fault, EngineTimeout, EngineGone) as e:
                failed += 1
                print(f"FAIL  {name}: {e}")
                print(f"      {session.position()}")
                break
            passed += 1
            print(f"ok    {name}: {text} ({time.monotonic() - t:.1f} s)")
            sys.stdout.flush()
        # quit, also after a fault: polyglot must still end.
        gone_early = adapter.proc.poll() is not None
        status = adapter.finish(15 if windows else 5, quit_line="quit")
        warnings = engine_warnings(log_file)
        problems = []
        if gone_early:
            problems.append(f"polyglot ended before quit (exit status {status})")
        elif status != 0:
            problems.append(f"polyglot exit status {status} after quit" if status is not None
                            else "polyglot did not end after quit (killed)")
        if warnings:
            problems.append(f"the engine wrote {warnings[:3]!r}")
        if not failed:
            # What came after the last line a part waited for.
            try:
                session.errors_in(adapter.received)
            except Fault as e:
                problems.append(str(e))
        if adapter.stderr:
            problems.append("polyglot wrote to stderr: "
                            + adapter.stderr.decode("utf-8", "replace").strip()[:1000])
        if problems:
            failed += 1
            for problem in problems:
                print(f"FAIL  quit: {problem}")
        else:
            passed += 1
            print(f"ok    quit: {session.engine_moves} engine moves in all")
    except (EngineGone, EngineTimeout, RuntimeError) as e:
        failed += 1
        print(f"FAIL  stopped, not an engine fault: {e}")
    finally:
        if adapter:
            adapter.kill()
        if referee_engine:
            referee_engine.finish(5, quit_line="quit")
        if args.keep and os.path.exists(log_file):
            os.makedirs(args.keep, exist_ok=True)
            shutil.copy(log_file, args.keep)
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"polyglot xboard session: {passed} passed, {failed} failed "
          f"({time.monotonic() - started:.1f} s)")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
