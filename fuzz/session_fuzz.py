#!/usr/bin/env python3
"""Session fuzzer: random but well-aimed UCI sessions fed to a whole engine program.

A session is a list of blocks, each written to the engine in one piece. A block is
any commands but "go", then at most one go line, then lines a running search may
read and drop (stop, quit, isready, junk...). After a block with a go the fuzzer waits
for its bestmove before it writes the next block, so the engine sees the same input in
the same state every time and a session replays exactly from its seed. Searches are
clock-free (depth limits, infinite with stop): the engine polls its input by call
count, so where a stop lands does not depend on the machine.

Faults, any of which fails a session:
  sanitizer      a report on stderr (ASan, UBSan, LeakSanitizer)
  crash          the program died on a signal
  status         an exit status other than 0 (end of input) and 1 (quit, illegal go)
  hang           the session outlived --hang-seconds
  bestmove       for a position a game can reach: a bestmove that is not one of its
                 legal moves, or not "0000" where there is none (no legal move, or a
                 depth limit of 0)
  check line     "white test_..." or "ERROR HESH" from the engine's own checks

The legal moves come from the harnesses' rules source (stockfish's "go perft 1"), which
also plays the random games the sessions set up. A failing session is shrunk to the
fewest lines that still fail the same way, saved as JSON (--replay reads it back) and
printed with its seed.
"""

import argparse
import faulthandler
import json
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from engine_driver import Engine, EngineProcess, Referee, find_stockfish  # noqa: E402

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# Positions a game can reach; the random games start from these.
SOUND_FENS = [
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
    "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1",
    "4k3/8/8/8/8/8/7p/4K1N1 b - - 0 1",
    "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",  # stalemate
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",  # checkmate
]
MOVE_RE = r"[a-h][1-8][a-h][1-8][qrbn]?"
POSITION_RE = re.compile(r"position (startpos|fen (\S+ [wb] \S+ \S+ \d+ \d+))((?: moves)(?: %s)*)?$" % MOVE_RE)
JUNK_WORDS = ["stop", "ponderhit", "isready now", "UCI", " uci", "quitx", "register later", "debug on",
              "setoption name Ponder value true", "xyzzy", "info string hello", "stop ", "\t", "go"[::-1],
              "position", "ucinewgamex"]
# "-1", "1025" and the saturated value all ask for the largest table (1024 MB): rare.
HASH_VALUES = ["1", "2", "16", "64", "0", "65536", "65537", "abc", "+8", " 3", "3x"]
HASH_HUGE = ["-1", "1025", "99999999999"]


# ---------------------------------------------------------------- the model

def decimal(text):
    """The engine's decimal reader: blanks, a sign, digits; saturates at 32 bits."""
    m = re.match(r"[ \t\n\v\f\r]*([+-]?)(\d*)", text)
    value = int(m.group(2)) if m.group(2) else 0
    if m.group(1) == "-":
        value = -value
    return max(-2**31, min(2**31 - 1, value))


def keyword_number(line, word):
    at = line.find(word)
    if at < 0 or at > 32767:
        return None
    start = at + len(word) + 1
    return decimal(line[start:]) if start < len(line) else 0


def go_depth_limit(line):
    """The depth limit a go line gives, or None when it ends the program as illegal."""
    depth = keyword_number(line, "depth")
    depth = 255 if depth is None else depth & 255
    infinite = 0 <= line.find("infinite") <= 32767
    clocks = [keyword_number(line, w) for w in ("movetime", "wtime", "btime")]
    clocked = any(v is not None and v / 1000 != -1 for v in clocks)
    if depth == 255 and not infinite and not clocked:
        return None
    if depth != 255:
        return depth
    return 50


def position_of(line, rules):
    """(fen or None for startpos, moves) when the line sets up a position a game can
    reach exactly as the engine reads it; None otherwise."""
    moves_dropped = False
    if line.endswith("\r"):
        line = line[:-1]
        moves_dropped = True
    m = POSITION_RE.match(line)
    if not m:
        return None
    fen = m.group(2)
    if fen is not None and fen not in SOUND_FENS:
        return None
    moves = m.group(3).split()[1:] if m.group(3) else []
    # A carriage return after a last four-letter move reads as its promotion letter:
    # the engine refuses that move.
    if moves_dropped and moves and len(moves[-1]) == 4:
        moves = moves[:-1]
    if len(moves) > 600:
        return None  # too long a game to ask the rules source about, move by move
    for k, mv in enumerate(moves):
        if mv not in rules.legal_moves(moves[:k], fen):
            return None
    return (fen, moves)


# ---------------------------------------------------------------- generation

class Generator:
    def __init__(self, rng, rules):
        self.rng = rng
        self.rules = rules
        # The last position line was broken: it may have any number of pieces, so its
        # searches stay shallow.
        self.wild = False

    def hash_value(self):
        return self.rng.choice(HASH_HUGE if self.rng.random() < 0.03 else HASH_VALUES)

    def walk(self, fen, plies):
        moves = []
        for _ in range(plies):
            legal = self.rules.legal_moves(moves, fen)
            if not legal:
                break
            moves.append(self.rng.choice(legal))
        return moves

    def position_line(self):
        r = self.rng.random()
        fen = None if r < 0.35 else self.rng.choice(SOUND_FENS)
        plies = self.rng.choice([0, 1, 2, 5, 10, 20, 40]) if self.rng.random() < 0.97 else 300
        moves = self.walk(fen, plies)
        head = "position startpos" if fen is None else "position fen " + fen
        line = head + (" moves " + " ".join(moves) if moves or self.rng.random() < 0.2 else "")
        self.wild = self.rng.random() >= 0.7
        return self.break_position(line) if self.wild else line

    # No boards full of queens: the capture search then outlasts any bound even at depth 1
    # (and polls nowhere), as the engine is built. The in-process targets read such FENs.
    def break_position(self, line):
        rng = self.rng
        kind = rng.randrange(9)
        if kind == 0:  # edit characters anywhere after "position "
            chars = list(line)
            for _ in range(rng.randint(1, 4)):
                at = rng.randrange(9, len(chars)) if len(chars) > 9 else len(chars)
                op = rng.randrange(3)
                c = rng.choice("pnbrqkPNBRQK12345678/ -wbKQkqa-h9x0\t")
                if op == 0 and at < len(chars):
                    chars[at] = c
                elif op == 1:
                    chars.insert(at, c)
                elif at < len(chars):
                    del chars[at]
            return "".join(chars)
        if kind == 1:  # a move no rule allows
            bad = rng.choice(["e2e5", "e7e8k", "a1a1", "i2i4", "e2e4x", "e1g1", "h7h8n", "0000", "e2", "e9e0"])
            return line + ("" if " moves" in line else " moves") + " " + bad
        if kind == 2:
            return line.replace(" ", "  ", 1 + rng.randrange(3))
        if kind == 3:
            return line[: rng.randrange(len(line) + 1)]
        if kind == 4:  # a board with too many rows or squares
            return "position fen " + rng.choice(["rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                                 "8/8/8/8/8/8/8/8/8/K7 w - - 0 1", "99999999/8 w",
                                                 "4k3/8/8/8/8/8/8/4K3 w KQkq e3 0 1", "k7/8/8/8/8/8/8/7K w - z9 0 1",
                                                 "/" * 300, "8/" * 90 + " w"])
        if kind == 5:
            return line.upper() if rng.random() < 0.5 else line.replace("position", "position ", 1)
        if kind == 6:  # the move list keyword far out in a long line
            return "position startpos " + "x" * rng.choice([300, 32760, 33000]) + " moves e2e4"
        if kind == 7:
            return "position fen" + rng.choice(["", " ", "  ", " 8/8/8/8/8/8/8/8", " k7/8/8/8/8/8/8/K7 w"])
        return "position startpos moves " + " ".join(rng.choice(["g1f3 g8f6 f3g1 f6g8", "e2e4 e7e5"]) for _ in range(80))

    def prefix_line(self, uci_done):
        rng = self.rng
        r = rng.random()
        if not uci_done or r < 0.05:
            return "uci"
        if r < 0.45:
            return self.position_line()
        if r < 0.55:
            return "isready"
        if r < 0.62:
            return "ucinewgame"
        if r < 0.72:
            return "setoption name Hash value " + self.hash_value()
        if r < 0.97:
            return self.junk_line()
        # Past the line limit (the program ends), and just within it.
        if rng.random() < 0.5:
            return rng.choice(["x" * 70000, "position startpos moves " + "e2e4 " * 14000])
        self.wild = True
        return "position startpos moves " + " ".join(["g1f3 g8f6 f3g1 f6g8"] * 3200)

    def junk_line(self):
        rng = self.rng
        r = rng.random()
        if r < 0.15:
            return ""
        if r < 0.25:
            junk = "".join(chr(rng.randrange(1, 256)) for _ in range(rng.randrange(1, 40))).replace("\n", "")
            # Not a command the model would have to follow.
            return "#" + junk if junk.startswith(("go", "po", "qu")) else junk
        return rng.choice(JUNK_WORDS)

    def go_line(self):
        rng = self.rng
        r = rng.random()
        if r < 0.12:
            return "go infinite", True
        if r < 0.16:
            return rng.choice(["go", "go ponder", "go nodes 1000", "go winc 100", "go depth 255", "gofoo",
                               "go wtime -1000 btime -1000", "go mate 2"]), False
        depths = [1, 2] if self.wild else [1, 1, 2, 2, 3, 3, 4]
        depth = rng.choice(depths) if rng.random() < 0.85 else rng.choice(
            [0, 256, 257, 258, -256, 512, -255, "", "x"])
        line = "go depth %s" % depth
        extra = rng.random()
        if extra < 0.1:
            line += " wtime 1000 btime 1000 winc 10 binc 10"
        elif extra < 0.15:
            line = "go movetime 50 movestogo 3 " + line[3:]
        elif extra < 0.2:
            line += " infinite"
        elif extra < 0.25:
            line = "go ponder searchmoves e2e4 " + line[3:]
        return line, False

    def suffix_lines(self, needs_stop):
        rng = self.rng
        lines = []
        for _ in range(rng.choice([0, 0, 1, 2, 4])):
            r = rng.random()
            if r < 0.3:
                lines.append("stop")
            elif r < 0.4:
                lines.append("isready")
            elif r < 0.5:
                lines.append("setoption name Hash value " + self.hash_value())
            elif r < 0.53:
                lines.append("quit")
            else:
                lines.append(rng.choice(["", "stop ", "quitting", "ucinewgame", "uci", "xyzzy", "stopp"]))
        if needs_stop and not any(l in ("stop", "quit") for l in lines):
            lines.append("stop")
        return lines

    def session(self):
        rng = self.rng
        blocks = []
        uci_done = rng.random() < 0.02  # now and then no uci at all
        crlf = rng.random() < 0.1
        for _ in range(rng.randint(1, 6)):
            block = [self.prefix_line(uci_done) for _ in range(rng.choice([0, 1, 1, 2, 3]))]
            uci_done = uci_done or "uci" in block
            if not uci_done:
                block.insert(0, "uci")
                uci_done = True
            infinite = False
            if rng.random() < 0.85:
                go, infinite = self.go_line()
                block.append(go)
                block += self.suffix_lines(infinite)
            blocks.append((block, infinite))
        # An infinite search ends only on an exact "stop" or "quit": those keep a bare line feed.
        raw = [[line + ("\r\n" if crlf and rng.random() < 0.5 and not (infinite and line in ("stop", "quit"))
                        else "\n") for line in block] for block, infinite in blocks]
        if rng.random() < 0.05 and raw[-1]:
            raw[-1][-1] = raw[-1][-1].rstrip("\n")  # a last line without its line feed
        return raw


# ---------------------------------------------------------------- running

class Outcome:
    def __init__(self):
        self.status = None
        self.stderr = ""
        self.fault = None  # (kind, detail)


def is_go_line(text):
    return text.startswith("go")


def run_session(program, blocks, rules, args):
    """Feeds the session; returns an Outcome whose fault is None when it passed."""
    out = Outcome()
    with tempfile.TemporaryDirectory(prefix="zorva-session-") as work:
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = "exitcode=86:abort_on_error=0:" + env.get("ASAN_OPTIONS", "")
        env["UBSAN_OPTIONS"] = "exitcode=86:print_stacktrace=1:halt_on_error=1:" + env.get("UBSAN_OPTIONS", "")
        engine = EngineProcess([program], work, env)
        deadline = time.monotonic() + args.hang_seconds
        hung = []

        def watchdog():  # also ends a write the program no longer reads
            hung.append(True)
            engine.kill()

        timer = threading.Timer(args.hang_seconds, watchdog)
        timer.start()
        searches = []  # (position or None, depth limit, go line, bestmove or None, lines)
        model = None
        try:
            for n, block in enumerate(blocks):
                go_at = None
                for k, raw in enumerate(block):
                    text = raw.rstrip("\n")
                    if text.startswith("position") and go_at is None:
                        model = position_of(text, rules)
                    elif is_go_line(text) and go_at is None:
                        go_at = k
                try:
                    engine.write("".join(block).encode("latin-1"))
                    # The end of input comes with the last block: a last line without its
                    # line feed is then complete.
                    if n == len(blocks) - 1:
                        engine.close_input()
                except OSError:
                    break
                if go_at is None:
                    continue
                go_text = block[go_at].rstrip("\n")
                got, seen = None, []
                try:
                    while True:
                        line = engine.read_line(deadline)
                        if line is None or line.startswith("bestmove"):
                            got = line
                            break
                        seen.append(line)
                except TimeoutError:
                    break
                searches.append((model, go_depth_limit(go_text.rstrip("\r")), go_text, got, seen))
                if got is None:
                    break
            engine.close_input()
            try:
                engine.proc.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                hung.append(True)
                engine.kill()
                engine.proc.wait()
        finally:
            timer.cancel()
        engine.finish_reading(5)
        engine.close_pipes()
        out.status = engine.proc.returncode
        out.stderr = engine.errors().decode("latin-1")

    if hung:
        out.fault = ("hang", "no end within %s seconds" % args.hang_seconds)
    elif re.search(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:", out.stderr):
        out.fault = ("sanitizer", out.stderr[-4000:])
    elif out.status is not None and out.status < 0:
        out.fault = ("crash", "signal %d" % -out.status)
    elif out.status not in (0, 1):
        out.fault = ("status", "exit status %s\n%s" % (out.status, out.stderr[-2000:]))
    else:
        out.fault = check_searches(searches, rules, args)
    return out


def check_searches(searches, rules, args):
    for position, depth, go_text, got, seen in searches:
        for line in seen:
            if line.startswith("white test_") or line.startswith("ERROR HESH"):
                return ("check line", "%s\nafter %r" % (line, go_text))
        if got is None or position is None or depth is None:
            continue
        fen, moves = position
        legal = rules.legal_moves(moves, fen)
        no_move = not legal or depth == 0
        if no_move and args.skip_no_move:
            continue
        played = got[len("bestmove "):].strip() if got.startswith("bestmove ") else got
        where = "position %s%s" % ("startpos" if fen is None else "fen " + fen, " moves " + " ".join(moves) if moves else "")
        if no_move and played != "0000":
            return ("bestmove", "%r after %r in %s: expected 0000 (%s)" %
                    (got, go_text, where, "no legal move" if not legal else "depth limit 0"))
        if not no_move and played not in legal:
            return ("bestmove", "%r after %r in %s is not a legal move" % (got, go_text, where))
    return None


def stops_every_infinite_search(blocks):
    for block in blocks:
        texts = [raw.rstrip("\n") for raw in block]
        gos = [k for k, t in enumerate(texts) if is_go_line(t)]
        if gos and go_depth_limit(texts[gos[0]].rstrip("\r")) == 50 and \
                not any(t in ("stop", "quit") for t in texts[gos[0] + 1:]):
            return False
    return True


def shrink(program, blocks, kind, rules, args):
    """Removes blocks, then lines, while the session still fails the same way. Unless the
    fault is a hang, a candidate gets a short bound and may not leave a search unstopped."""
    started = time.time()
    run_session(program, blocks, rules, args)
    bound = args.hang_seconds if kind == "hang" else min(args.hang_seconds, 5 + 3 * (time.time() - started))
    trial_args = argparse.Namespace(**dict(vars(args), hang_seconds=bound))

    def fails(candidate):
        if kind != "hang" and not stops_every_infinite_search(candidate):
            return False
        f = run_session(program, candidate, rules, trial_args).fault
        return f is not None and f[0] == kind

    changed = True
    while changed:
        changed = False
        for i in range(len(blocks) - 1, -1, -1):
            trial = blocks[:i] + blocks[i + 1:]
            if trial and fails(trial):
                blocks, changed = trial, True
        for i in range(len(blocks)):
            for j in range(len(blocks[i]) - 1, -1, -1):
                trial = [b[:] for b in blocks]
                del trial[i][j]
                trial = [b for b in trial if b]
                if trial and fails(trial):
                    blocks, changed = trial, True
                    break
            if changed:
                break
    return blocks


def show(blocks):
    text = []
    for n, block in enumerate(blocks):
        text.append("  -- block %d" % (n + 1))
        for raw in block:
            shown = raw if len(raw) < 300 else raw[:120] + "...(%d characters)..." % len(raw) + raw[-40:]
            text.append("  " + repr(shown))
    return "\n".join(text)


def report(program, seed, blocks, fault, rules, args):
    print("FAIL seed %s: %s\n%s" % (seed, fault[0], fault[1]), flush=True)
    small = shrink(program, blocks, fault[0], rules, args) if not args.no_shrink else blocks
    final = run_session(program, small, rules, args).fault or fault
    os.makedirs(args.save_dir, exist_ok=True)
    path = os.path.join(args.save_dir, "session-%s.json" % seed)
    with open(path, "w") as f:
        json.dump({"seed": seed, "kind": final[0], "detail": final[1], "blocks": small}, f, indent=1)
    print("%s to %d lines (%s): %s\n%s" % ("kept" if args.no_shrink else "shrunk", sum(map(len, small)), final[0],
                                          final[1][:2000], show(small)))
    print("saved %s; replay: %s --program %s --replay %s" % (path, sys.argv[0], program, path), flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True, help="engine program (the sanitizer build)")
    ap.add_argument("--rules", help="rules source (default: stockfish on PATH or /usr/games/stockfish)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the first session; session k uses seed + k")
    ap.add_argument("--sessions", type=int, help="number of sessions to run")
    ap.add_argument("--seconds", type=float, help="run sessions until this much time has passed")
    ap.add_argument("--replay", help="a saved session (JSON) to run once")
    ap.add_argument("--hang-seconds", type=float, default=120)
    ap.add_argument("--save-dir", default="fuzz-sessions")
    ap.add_argument("--no-shrink", action="store_true")
    ap.add_argument("--skip-no-move", action="store_true",
                    help="do not check bestmove where there is no move to offer")
    ap.add_argument("--keep-going", action="store_true", help="go on after a failing session")
    args = ap.parse_args()
    args.program = os.path.abspath(args.program)

    faulthandler.register(signal.SIGUSR1)  # kill -USR1 shows where a run waits
    program = find_stockfish(args.rules)
    if not program:
        print("FAIL: no rules source: %s" % (args.rules or "stockfish is not on PATH nor in /usr/games"))
        return 1
    # Seconds for one answer; perft 1 takes milliseconds.
    rules = Referee(Engine("rules source", [program], None, dict(os.environ), keep_output=False), 60)
    try:
        if args.replay:
            with open(args.replay) as f:
                saved = json.load(f)
            blocks = saved["blocks"]
            print(show(blocks))
            fault = run_session(args.program, blocks, rules, args).fault
            print("FAIL %s: %s" % fault if fault else "passed")
            return 1 if fault else 0
        if args.sessions is None and args.seconds is None:
            args.sessions = 100
        start, done, failed, lines, searches = time.time(), 0, 0, 0, 0
        while True:
            if args.sessions is not None and done >= args.sessions:
                break
            if args.seconds is not None and time.time() - start >= args.seconds:
                break
            seed = args.seed + done
            blocks = Generator(random.Random(seed), rules).session()
            lines += sum(map(len, blocks))
            searches += sum(1 for b in blocks for l in b if is_go_line(l))
            fault = run_session(args.program, blocks, rules, args).fault
            done += 1
            if done % 1000 == 0:
                print("%d sessions, %.0f s" % (done, time.time() - start), flush=True)
            if fault:
                failed += 1
                report(args.program, seed, blocks, fault, rules, args)
                if not args.keep_going:
                    break
        print("%d sessions (seeds %d..%d), %d lines, %d go lines, %.0f s: %d failed" %
              (done, args.seed, args.seed + done - 1, lines, searches, time.time() - start, failed))
        return 1 if failed else 0
    finally:
        rules.engine.finish(5, quit_line="quit")


if __name__ == "__main__":
    sys.exit(main())
