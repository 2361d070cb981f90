#!/usr/bin/env python3
"""Game test: plays complete games with clocks through UCI, Zorva against
itself and against a weak reference engine, and checks every move.

A separate reference-engine process is the rules source: "go perft 1" lists
the legal moves of each position, "d" gives its FEN and checkers. A game ends
on mate, stalemate, threefold repetition, the fifty-move rule or a ply limit.

Faults, any of which fails the run:
  illegal or malformed bestmove, or "bestmove 0000" (no move) where there is
  one; where there is none (mate, stalemate) Zorva is asked once more and
  must answer 0000
  no bestmove within --bestmove-timeout
  engine process ended during a game   exit status other than 0 at end of input
  clock below zero, or one move longer than --move-limit seconds
  WARNING lines (e.g. a legal move text rejected) and consistency-check lines
  ("ERROR...", "white test_..."), also after a search cut short by the hard
  time limit
  anything on stderr from a native program

Each game prints one line; the last line is "N passed, N failed" (games).
Failed games print the moves so far as a "position startpos moves ..." line.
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
from collections import Counter
from dataclasses import dataclass, field
from typing import Callable, Optional

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from engine_driver import (Engine, EngineGone, EngineTimeout, Referee, WineServer,  # noqa: E402
                           add_program_options, describe_status, find_stockfish, handshake,
                           is_windows_program, position_line, wine_command, wine_environment)

# Short, distinct lines: the engine is deterministic, so self-play games need
# different starts to be different games.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6",
    "d2d4 d7d5 c2c4 e7e6",
    "e2e4 c7c5 g1f3 d7d6",
    "c2c4 g8f6 b1c3 e7e5",
    "e2e4 e7e6 d2d4 d7d5",
    "d2d4 g8f6 c2c4 g7g6",
    "e2e4 c7c6 d2d4 d7d5",
    "g1f3 d7d5 g2g3 c8g4",
    "e2e4 d7d5 e4d5 d8d5",
    "f2f4 e7e5 f4e5 d7d6",
]

BESTMOVE_RE = re.compile(r"bestmove ([a-h][1-8][a-h][1-8][nbrq]?|0000)$")
NO_MOVE = "0000"
CHECK_LINE_PREFIXES = ("ERROR", "white test_")


class Zorva:
    """Zorva playing one side: position + go with both clocks."""

    def __init__(self, engine, args):
        self.engine = engine
        self.args = args
        self.name = engine.name
        self.previous = None  # (position line, go line) of the last search

    def choose(self, moves, clocks, incs):
        """Returns (move text, seconds, list of faults)."""
        e = self.engine
        position = position_line(moves)
        e.send(position)
        go = (f"go wtime {max(0, int(clocks['w'] * 1000))} btime {max(0, int(clocks['b'] * 1000))}"
              f" winc {int(incs['w'] * 1000)} binc {int(incs['b'] * 1000)}")
        start = time.monotonic()
        e.send(go)
        lines = e.read_until(lambda l: l.startswith("bestmove"), self.args.bestmove_timeout)
        seconds = time.monotonic() - start
        # The best-move check runs after bestmove, so what comes before this
        # search's first info line still belongs to the previous search.
        k = next(i for i, l in enumerate(lines) if l.startswith(("info", "bestmove")))
        faults = self.audit_after_search(lines[:k], position)
        lines = lines[k:]
        for line in lines[:-1]:
            if line.startswith("WARNING"):
                faults.append(f"{self.name} wrote {line!r} during {go!r} after {position!r}")
            elif line.startswith(CHECK_LINE_PREFIXES):
                faults.append(f"{self.name} consistency check {line!r} after "
                              f"{position!r} and {go!r}")
        self.previous = (position, go)
        m = BESTMOVE_RE.match(lines[-1])
        if not m:
            faults.append(f"{self.name} malformed bestmove line {lines[-1]!r}")
            return None, seconds, faults
        return m.group(1), seconds, faults

    def audit_after_search(self, lines, position=None):
        """Lines written after the last bestmove: the previous search's
        best-move check, and the answer to the next position line."""
        faults = []
        for line in lines:
            if line.startswith("WARNING"):
                faults.append(f"{self.name} wrote {line!r} after {position!r}")
            elif not line.startswith(CHECK_LINE_PREFIXES):
                continue
            elif self.previous is None:
                faults.append(f"{self.name} consistency check {line!r} before any search")
            else:
                faults.append(f"{self.name} consistency check {line!r} at the end of the "
                              f"search after {self.previous[0]!r} and {self.previous[1]!r}")
        return faults

    def audit_end(self):
        """Checks what came after the last bestmove of the game."""
        received = self.engine.received
        last = max((i for i, l in enumerate(received) if l.startswith("bestmove")), default=None)
        return [] if last is None else self.audit_after_search(received[last + 1:])


class Reference:
    """The weak reference engine as an opponent."""

    def __init__(self, engine, args):
        self.engine = engine
        self.args = args
        self.name = engine.name
        handshake(engine, args.handshake_timeout, newgame=False)
        engine.send(f"setoption name Skill Level value {args.sf_skill}")
        engine.send("ucinewgame")
        engine.send("isready")
        engine.read_until(lambda l: l.startswith("readyok"), args.handshake_timeout)

    def choose(self, moves, clocks, incs):
        e = self.engine
        e.send(position_line(moves))
        start = time.monotonic()
        e.send(f"go movetime {self.args.sf_movetime}")
        lines = e.read_until(lambda l: l.startswith("bestmove"), self.args.bestmove_timeout)
        seconds = time.monotonic() - start
        parts = lines[-1].split()
        return (parts[1] if len(parts) > 1 else None), seconds, []


class Game:
    def __init__(self, number, title, opening):
        self.number = number
        self.title = title
        self.opening = opening
        self.players = {"w": None, "b": None}
        self.moves = []
        self.faults = []
        self.result = "*"
        self.reason = ""
        self.longest = {}  # side -> longest think in seconds


def play(game, referee, args, log):
    clocks = {"w": args.time_ms / 1000.0, "b": args.time_ms / 1000.0}
    incs = {"w": args.inc_ms / 1000.0, "b": args.inc_ms / 1000.0}
    seen = Counter()
    moves = game.moves
    while True:
        legal, fen, in_check = referee.examine(moves)
        side = "w" if len(moves) % 2 == 0 else "b"
        fields = fen.split()
        seen[" ".join(fields[:4])] += 1
        if not legal:
            if in_check:
                game.result = "0-1" if side == "w" else "1-0"
                game.reason = "mate"
            else:
                game.result, game.reason = "1/2-1/2", "stalemate"
            player = game.players[side]
            if isinstance(player, Zorva):
                # No move to play: the answer must say so.
                move, _, faults = player.choose(moves, clocks, incs)
                game.faults += faults
                if move != NO_MOVE:
                    game.faults.append(f"{player.name} answered bestmove {move} after {game.reason}")
            return
        if seen[" ".join(fields[:4])] >= 3:
            game.result, game.reason = "1/2-1/2", "repetition"
            return
        if len(fields) > 4 and fields[4].isdigit() and int(fields[4]) >= 100:
            game.result, game.reason = "1/2-1/2", "fifty moves"
            return
        if len(moves) >= args.plies:
            game.result, game.reason = "*", f"ply limit {args.plies}"
            return

        if len(moves) < len(game.opening):
            move = game.opening[len(moves)]
            if move not in legal:
                raise RuntimeError(f"opening move {move} is illegal after {moves}")
            moves.append(move)
            continue

        player = game.players[side]
        move, seconds, faults = player.choose(moves, clocks, incs)
        game.faults += faults
        clocks[side] -= seconds
        game.longest[side] = max(game.longest.get(side, 0.0), seconds)
        tested = isinstance(player, Zorva)
        if tested:
            if clocks[side] < 0:
                game.faults.append(f"{player.name} overstepped its clock: {clocks[side]:+.3f} s "
                                   f"after a move of {seconds:.3f} s at ply {len(moves) + 1}")
            if seconds > args.move_limit:
                game.faults.append(f"{player.name} took {seconds:.3f} s for one move at ply "
                                   f"{len(moves) + 1} (limit {args.move_limit:g} s)")
        clocks[side] += incs[side]
        if log:
            log(f"    {len(moves) + 1:3d} {side} {str(move):6s} {seconds:6.3f} s  "
                f"clocks w {clocks['w']:6.3f} b {clocks['b']:6.3f}")
        if move is None:
            if tested:
                game.reason = "stopped on a fault"
                return
            raise RuntimeError(f"{player.name} gave no move in a position with legal moves")
        if move == NO_MOVE:
            game.faults.append(f"{player.name} answered bestmove 0000 at ply {len(moves) + 1} "
                               f"(FEN {fen}), where there are legal moves")
            game.reason = "stopped on a fault"
            return
        if move not in legal:
            game.faults.append(f"{player.name} played illegal move {move} at ply "
                               f"{len(moves) + 1} (FEN {fen}); legal: {' '.join(sorted(legal))}")
            game.reason = "stopped on a fault"
            return
        moves.append(move)
        if game.faults and tested:
            game.reason = "stopped on a fault"  # one is enough
            return


@dataclass
class Setup:
    """What every game of one run shares."""
    args: argparse.Namespace
    command: list  # starts Zorva
    env: dict  # Zorva's environment: Wine's when Zorva runs under Wine
    wine: bool
    stockfish: str
    workdir: str  # every engine runs here: Zorva leaves its trace file behind
    log: Optional[Callable] = None
    sf_env: dict = field(default_factory=lambda: dict(os.environ))


def engine_command(args):
    if args.engine_cmd:
        # The engines run in a scratch directory: pin down relative paths.
        return [os.path.abspath(w) if os.sep in w and os.path.exists(w) else w
                for w in shlex.split(args.engine_cmd)]
    if is_windows_program(args.engine):
        return wine_command(args.wine, args.engine, args.launcher)
    return [os.path.abspath(args.engine)]


def uses_wine(args, command):
    return any(is_windows_program(w) or os.path.basename(w).startswith("wine") for w in command)


def schedule(args):
    """Self-play games first, then games against the reference engine with
    Zorva taking white and black in turn."""
    rng = random.Random(args.seed)
    openings = rng.sample(OPENINGS, len(OPENINGS))
    self_games = args.self_games if args.self_games is not None else (args.games + 1) // 2
    self_games = min(self_games, args.games)
    plan = []
    for i in range(self_games):
        plan.append(("self", openings[i % len(openings)].split(), None))
    for i in range(args.games - self_games):
        plan.append(("reference", [], "w" if i % 2 == 0 else "b"))
    return plan


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--engine", help="Zorva program (a Windows .exe runs under Wine)")
    p.add_argument("--engine-cmd", help="full command that starts Zorva, split like a shell "
                   "would, e.g. \"wine64 zorva-launch.exe zorva64.exe\"")
    add_program_options(p)
    p.add_argument("--stockfish", help="reference engine (default: stockfish on PATH or "
                   "/usr/games/stockfish)")
    p.add_argument("--games", type=int, default=4, help="games in all (default 4)")
    p.add_argument("--self-games", type=int,
                   help="how many of them are self-play (default: half, rounded up)")
    p.add_argument("--seed", type=int, default=1, help="picks the self-play openings")
    p.add_argument("--plies", type=int, default=120, help="ply limit of a game")
    p.add_argument("--time-ms", type=int, default=3000, help="starting clock of each side")
    p.add_argument("--inc-ms", type=int, default=50, help="increment per move")
    p.add_argument("--move-limit", type=float, default=3.5,
                   help="longest single move in seconds before it counts as an overrun")
    p.add_argument("--bestmove-timeout", type=float, default=10.0,
                   help="seconds to wait for bestmove before the engine counts as hung")
    p.add_argument("--handshake-timeout", type=float, default=30.0)
    p.add_argument("--sf-skill", type=int, default=0)
    p.add_argument("--sf-movetime", type=int, default=20, help="reference engine ms per move")
    p.add_argument("-v", "--verbose", action="store_true", help="print every move")
    p.add_argument("--keep", help="directory for what each Zorva process was sent and wrote")
    args = p.parse_args(argv)

    if not args.engine and not args.engine_cmd:
        p.error("give --engine or --engine-cmd")
    if args.engine and not os.path.isfile(args.engine):
        print(f"FAIL: engine not found: {args.engine}")
        return 1
    stockfish = find_stockfish(args.stockfish)
    if not stockfish:
        print("FAIL: the reference engine 'stockfish' was not found "
              f"({args.stockfish or 'not on PATH nor /usr/games/stockfish'}); it rules on "
              "move legality and is an opponent. Install the Debian package 'stockfish' "
              "(scripts/install-deps.sh).")
        return 1

    command = engine_command(args)
    wine = uses_wine(args, command)
    setup = Setup(args=args, command=command,
                  env=wine_environment(args.wineprefix) if wine else dict(os.environ),
                  wine=wine, stockfish=stockfish, workdir=tempfile.mkdtemp(prefix="zorva-games-"),
                  log=print if args.verbose else None)
    server = WineServer(args.wineserver if wine else None, setup.env)
    server.start()

    passed = failed = 0
    run_start = time.monotonic()
    referee_engine = None
    try:
        referee_engine = Engine("referee", [stockfish], setup.workdir, setup.sf_env)
        referee = Referee(referee_engine, args.handshake_timeout)
        for number, (kind, opening, zorva_side) in enumerate(schedule(args), 1):
            game, started, ok = run_game(number, kind, opening, zorva_side, referee, setup)
            seconds = time.monotonic() - started
            text = (f"game {number} {game.title}: {game.result} {game.reason}, "
                    f"{len(game.moves)} plies, {seconds:.1f} s")
            longest = " ".join(f"{s} {t:.2f}" for s, t in sorted(game.longest.items()))
            if longest:
                text += f" (longest move: {longest} s)"
            if ok:
                passed += 1
                print(f"ok    {text}")
            else:
                failed += 1
                print(f"FAIL  {text}")
                for fault in game.faults:
                    print(f"      {fault}")
                print(f"      {position_line(game.moves)}")
            sys.stdout.flush()
    except (EngineGone, EngineTimeout, RuntimeError) as e:
        # The referee, the reference opponent or the harness failed: the run
        # proves nothing.
        failed += 1
        print(f"FAIL  stopped, not a Zorva fault: {e}")
    finally:
        if referee_engine:
            referee_engine.finish(5, quit_line="quit")
        server.stop()
        shutil.rmtree(setup.workdir, ignore_errors=True)
    print(f"{' '.join(command)}: {passed} passed, {failed} failed "
          f"({time.monotonic() - run_start:.1f} s)")
    return 1 if failed or not passed else 0


def run_game(number, kind, opening, zorva_side, referee, setup):
    args, log = setup.args, setup.log
    started = time.monotonic()
    engines = []
    if kind == "self":
        title = f"self-play from {' '.join(opening)}"
    else:
        title = ("zorva (white) vs stockfish" if zorva_side == "w"
                 else "stockfish vs zorva (black)")
    game = Game(number, title, opening)
    if log:
        log(f"  game {number}: {title}")
    zorvas = []
    try:
        for side in ("w", "b"):
            if kind == "self" or side == zorva_side:
                engine = Engine(f"zorva({side})", setup.command, setup.workdir, setup.env)
                engines.append(engine)
                zorvas.append(engine)
                handshake(engine, args.handshake_timeout)
                player = Zorva(engine, args)
            else:
                engine = Engine(f"stockfish({side})", [setup.stockfish], setup.workdir, setup.sf_env)
                engines.append(engine)
                player = Reference(engine, args)
            game.players[side] = player
        play(game, referee, args, log)
    except EngineTimeout as e:
        if not any(e.args[0].startswith(z.name) for z in zorvas):
            raise
        game.faults.append(f"hang or lost output: {e}")
        game.reason = "stopped on a fault"
    except EngineGone as e:
        if not any(e.args[0].startswith(z.name) for z in zorvas):
            raise
        game.faults.append(f"crash: {e}")
        game.reason = "stopped on a fault"
    finally:
        for engine in engines:
            if engine in zorvas:
                # End of input is the normal end: exit status 0.
                status = engine.finish(15 if setup.wine else 5)
                player = next((p for p in game.players.values()
                               if isinstance(p, Zorva) and p.engine is engine), None)
                if player:
                    game.faults += player.audit_end()
                if status is None:
                    game.faults.append(f"{engine.name} did not end after end of input (killed)")
                elif status != 0 and not any(f.startswith("crash") for f in game.faults):
                    game.faults.append(f"{engine.name} exit status {describe_status(status)} "
                                       "at end of input")
                if engine.stderr and not setup.wine:
                    text = engine.stderr.decode("utf-8", "replace").strip()
                    game.faults.append(f"{engine.name} wrote to stderr: {text[:2000]}")
            else:
                engine.finish(5, quit_line="quit")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for engine in zorvas:
                stem = os.path.join(args.keep, f"game{number}-{engine.name[-2]}")
                with open(stem + ".in", "w", encoding="latin-1") as f:
                    f.writelines(line + "\n" for line in engine.sent)
                with open(stem + ".out", "w", encoding="latin-1") as f:
                    f.writelines(line + "\n" for line in engine.received)
    return game, started, not game.faults


if __name__ == "__main__":
    sys.exit(main())
