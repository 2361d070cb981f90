#!/usr/bin/env python3
"""Checks that the polyglot test fails when the engine behind polyglot goes
wrong: an engine that plays an illegal move, crashes or ignores "?" must not
pass. The engine here is a relay to the reference engine (fake_engine.py)
that goes wrong on purpose; relaying only, it must pass."""

import contextlib
import io
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import polyglot_xboard as px  # noqa: E402

SHORT = ["--self-plies", "6", "--user-moves", "3", "--think-before-move-now", "0.3"]


def run_session(mode, n, *extra):
    stockfish = px.find_stockfish(None)
    fake = os.path.join(HERE, "fake_engine.py")
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = px.main(["--engine-cmd", f"'{sys.executable}' '{fake}' '{stockfish}' {mode} {n}",
                          "--any-name", *SHORT, *extra])
    return status, out.getvalue()


class PolyglotTestTest(unittest.TestCase):
    def test_relay_passes(self):
        status, out = run_session("pass", 0)
        self.assertEqual(status, 0, out)
        self.assertIn("5 passed, 0 failed", out)

    def test_faults_fail(self):
        table = [
            # Polyglot itself refuses the move and resigns for the engine.
            ("illegal", 3, "FAIL  self-play: polyglot ended the game", "illegal engine move"),
            ("illegal", 9, "FAIL  user game: polyglot ended the game", "illegal engine move"),
            ("crash", 2, "FAIL  self-play", "child exited with status 3"),
            ("deaf", 1, "FAIL  move now: no move within 2 s after '?'", ""),
        ]
        for mode, n, part, detail in table:
            with self.subTest(mode=mode, n=n):
                status, out = run_session(mode, n)
                self.assertEqual(status, 1, out)
                self.assertIn(part, out)
                self.assertIn(detail, out)
                self.assertNotIn(" 0 failed", out)


class StubAdapter:
    """Hands the session prepared polyglot lines."""

    def __init__(self, lines):
        self.lines = list(lines)
        self.sent = []

    def send(self, line):
        self.sent.append(line)

    def read_until(self, predicate, timeout):
        got = []
        while self.lines:
            got.append(self.lines.pop(0))
            if predicate(got[-1]):
                return got
        raise px.EngineTimeout("stub: out of lines")


class LegalityCheckTest(unittest.TestCase):
    """The test's own check of every relayed move, which does not rely on
    polyglot refusing bad ones."""

    @classmethod
    def setUpClass(cls):
        cls.referee_engine = px.Engine("referee", [px.find_stockfish(None)], HERE,
                                       dict(os.environ))
        cls.referee = px.Referee(cls.referee_engine, 30)

    @classmethod
    def tearDownClass(cls):
        cls.referee_engine.finish(5, quit_line="quit")
        cls.referee_engine.process.close_pipes()

    def session(self, lines, moves=()):
        args = px.main.__globals__["argparse"].Namespace(move_timeout=5, inc=0.0)
        s = px.Session(StubAdapter(lines), self.referee, args)
        s.moves = list(moves)
        return s

    def test_relayed_moves(self):
        table = [
            (["1 +0 0 1 e4", "move e2e4"], (), None),
            (["move e7e8q"], "e2e4 f7f5 e4f5 e8f7 f5f6 g8h6 f6e7 f7g8".split(), None),
            (["move e1g1"], "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5".split(), None),
            (["move e2e5"], (), "illegal move e2e5"),
            (["move e1g1"], "e2e4 e7e5 g1f3 b8c6 f1c4 d8g5 d2d3 g5g2".split(),
             "illegal move e1g1"),
            (["move e7e8"], "e2e4 f7f5 e4f5 e8f7 f5f6 g8h6 f6e7 f7g8".split(),
             "illegal move e7e8"),
            (["tellusererror engine gone", "move e2e4"], (), "polyglot reported"),
            (["Illegal move: e2e5", "move e2e4"], (), "polyglot reported"),
            (["1-0 {White mates}"], (), "with legal moves left"),
            (["1/2-1/2 {Draw by repetition}"], (), None),
        ]
        for lines, moves, error in table:
            with self.subTest(lines=lines, moves=moves):
                s = self.session(lines, moves)
                if error is None:
                    s.engine_move([10.0, 10.0])
                else:
                    with self.assertRaises(px.Fault) as caught:
                        s.engine_move([10.0, 10.0])
                    self.assertIn(error, str(caught.exception))

    def test_clock_overrun(self):
        s = self.session(["move e2e4"])
        with self.assertRaises(px.Fault) as caught:
            s.engine_move([-0.5, 10.0])
        self.assertIn("overstepped its clock", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
