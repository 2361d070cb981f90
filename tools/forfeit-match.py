#!/usr/bin/env python3
"""tools/forfeit-match.py --engine PROGRAM [--self-play] [--tc 1+0.01 --tc 3+0.05] [--games N] ...

Benchmark, not a test: games with clocks against stockfish at a low skill level, or
against itself from the game test's openings (--self-play: longer games, so longer
position lines), on the game test's harness (tests/games/play_games.py), counting time
forfeits. A game ends on
the first move that takes Zorva's clock below zero, as a match runner without a margin
ends it; the clock is measured from the position line, as a GUI measures it. Prints, per
time control: games, forfeits, forfeits beyond a 50 ms margin, the lowest clock Zorva
was left with after a move (before its increment) and any other fault.

Windows programs run as in the game test: --wine, --wineprefix, --wineserver, --launcher.
Each run keeps its own wineserver: give runs side by side prefixes of their own.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(here), "tests", "games"))
import play_games as games  # noqa: E402

GRACE = 0.05


class Clocked_Zorva(games.Zorva):
    """Zorva that remembers the lowest clock it was left with."""

    lowest = float("inf")

    def choose(self, moves, clocks, incs):
        move, seconds, faults = super().choose(moves, clocks, incs)
        # Asked once more after mate or stalemate, it plays no move and spends no clock.
        if move != games.NO_MOVE:
            side = "w" if len(moves) % 2 == 0 else "b"
            self.lowest = min(self.lowest, clocks[side] - seconds)
        return move, seconds, faults


def one_game(number, referee, setup, args):
    """Zorva takes white in odd games, black in even ones; both sides in self-play."""
    opening = games.OPENINGS[(number - 1) % len(games.OPENINGS)].split() if args.self_play else []
    game = games.Game(number, "self-play" if args.self_play else "against stockfish", opening)
    engines, zorvas = [], []
    try:
        for side in ("w", "b"):
            if args.self_play or side == ("w" if number % 2 else "b"):
                engine = games.Engine(f"zorva({side})", setup.command, setup.workdir, setup.env)
                engines.append(engine)
                games.handshake(engine, args.handshake_timeout)
                zorvas.append(Clocked_Zorva(engine, args))
                game.players[side] = zorvas[-1]
            else:
                engine = games.Engine(f"stockfish({side})", [setup.stockfish], setup.workdir, setup.sf_env)
                engines.append(engine)
                game.players[side] = games.Reference(engine, args)
        games.play(game, referee, args, None)
    except (games.EngineTimeout, games.EngineGone) as e:
        game.faults.append(str(e))
    finally:
        for engine in engines:
            ours = any(engine is z.engine for z in zorvas)
            engine.finish(15 if setup.wine else 5, quit_line=None if ours else "quit")
    return game, min((z.lowest for z in zorvas), default=float("inf"))


def parse_tc(text):
    base, _, inc = text.partition("+")
    return int(float(base) * 1000), int(float(inc or 0) * 1000)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[2])
    p.add_argument("--engine", required=True)
    games.add_program_options(p)
    p.add_argument("--stockfish", help="the opponent, and the referee on legal moves")
    p.add_argument("--self-play", action="store_true")
    p.add_argument("--tc", action="append", help="seconds+increment (default 1+0.01 and 3+0.05)")
    p.add_argument("--games", type=int, default=100, help="games per time control (default 100)")
    p.add_argument("--plies", type=int, default=200, help="ply limit of a game (default 200)")
    p.add_argument("--sf-skill", type=int, default=0)
    p.add_argument("--sf-movetime", type=int, default=10)
    p.add_argument("--bestmove-timeout", type=float, default=20.0)
    p.add_argument("--handshake-timeout", type=float, default=60.0)
    args = p.parse_args(argv)
    args.engine_cmd = None
    args.move_limit = float("inf")
    stockfish = games.find_stockfish(args.stockfish)
    if not stockfish:
        p.error("stockfish not found")

    command = games.engine_command(args)
    wine = games.uses_wine(args, command)
    setup = games.Setup(args=args, command=command,
                        env=games.wine_environment(args.wineprefix) if wine else dict(os.environ),
                        wine=wine, stockfish=stockfish, workdir=tempfile.mkdtemp(prefix="zorva-forfeit-"))
    server = games.WineServer(args.wineserver if wine else None, setup.env)
    server.start()
    results = []
    referee_engine = games.Engine("referee", [stockfish], setup.workdir, setup.sf_env)
    try:
        referee = games.Referee(referee_engine, args.handshake_timeout)
        for tc in args.tc or ["1+0.01", "3+0.05"]:
            args.time_ms, args.inc_ms = parse_tc(tc)
            forfeits = beyond_grace = 0
            lowest = float("inf")
            other = []
            started = time.monotonic()
            for number in range(1, args.games + 1):
                game, low = one_game(number, referee, setup, args)
                lowest = min(lowest, low)
                over = [f for f in game.faults if "overstepped its clock" in f]
                forfeits += bool(over)
                beyond_grace += low < -GRACE
                other += [f"game {number}: {f}" for f in game.faults if f not in over]
                print(f"  {tc} game {number}: {game.result} {game.reason}, {len(game.moves)} plies, "
                      f"lowest clock {low:.3f} s" + "".join(f"; {f}" for f in game.faults), flush=True)
            results.append((tc, args.games, forfeits, beyond_grace, lowest, other,
                            time.monotonic() - started))
    finally:
        referee_engine.finish(5, quit_line="quit")
        server.stop()
        shutil.rmtree(setup.workdir, ignore_errors=True)

    print(f"{' '.join(command)}")
    print(f"{'tc':>8s} {'games':>6s} {'forfeits':>9s} {'> 50 ms':>8s} {'lowest clock s':>15s}")
    for tc, n, forfeits, beyond, lowest, other, seconds in results:
        print(f"{tc:>8s} {n:6d} {forfeits:9d} {beyond:8d} {lowest:15.3f}   ({seconds:.0f} s)")
        for text in other:
            print(f"  other fault, {tc}: {text}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
