#!/usr/bin/env python3
"""Checks that the transcript runner catches what it is there to catch: a
runner that passes everything would hide every engine fault."""

import os
import sys
import tempfile
import textwrap
import time
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_transcripts as rt  # noqa: E402

FAKE = textwrap.dedent("""\
    import os, sys, time
    for line in sys.stdin:
        cmd = line.rstrip("\\n")
        if cmd.startswith("echo "):
            print(cmd[5:], flush=True)
        elif cmd.startswith("exit "):
            sys.exit(int(cmd[5:]))
        elif cmd.startswith("write "):
            name, _, text = cmd[6:].partition(" ")
            open(name, "w").write(text)
        elif cmd == "ls":
            print(sorted(os.listdir(".")), flush=True)
        elif cmd == "stderr":
            sys.stderr.write("oops\\n")
        elif cmd.startswith("later "):
            time.sleep(0.3)
            print(cmd[6:], flush=True)
        elif cmd == "hang":
            time.sleep(3600)
    print("eof")
    """)


class RunnerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.program = os.path.join(cls.dir.name, "fake")
        with open(cls.program, "w") as f:
            f.write(f"#!{sys.executable}\n" + FAKE)
        os.chmod(cls.program, 0o755)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def runner(self, platform="linux"):
        args = types.SimpleNamespace(program=self.program, platform=platform, emulator=None,
                                     wine="wine64", wineprefix=None, launcher=None,
                                     launch_all=False, keep=False)
        return rt.Runner(args)

    def run_case(self, **fields):
        fields.setdefault("name", "t")
        error, _ = self.runner().run(rt.Case(fields))
        return error

    def test_passing_cases(self):
        table = [
            dict(input=["echo a", "echo b"], stdout=b"a\nb\neof\n"),
            dict(input=["exit 3"], stdout=b"", status=3),
            dict(input=["echo x 123"], stdout_re=rb"x \d+\neof\n"),
            dict(input=["echo nps 4711"], mask=[(rb"nps \d+", b"nps N")], stdout=b"nps N\neof\n"),
            dict(input=["write f hello", "write g"], files={"f": b"hello", "g": None},
                 stdout=b"eof\n"),
            dict(input=["ls"], stdout=b"[]\neof\n"),  # a fresh, empty directory
            dict(input=[("raw", b"echo no line end")], stdout=b"no line end\neof\n"),
            dict(input=["later one", ("wait", rb"one\n"), "echo two"],
                 stdout=b"one\ntwo\neof\n"),
            dict(input=["echo q", "exit 1"], keep_open=True, stdout=b"q\n", status=1),
            dict(input=["echo c"], check=lambda out: None if out == b"c\neof\n" else "bad"),
        ]
        for fields in table:
            with self.subTest(fields=fields):
                self.assertIsNone(self.run_case(**fields))

    def test_failing_cases_are_reported(self):
        table = [
            (dict(input=["echo a"], stdout=b"b\neof\n"), "stdout differs"),
            (dict(input=["echo trailing "], stdout=b"trailing\neof\n"), "'trailing \\n'"),
            (dict(input=["exit 2"], stdout=b""), "exit status 2, expected 0"),
            (dict(input=["echo x"], stdout_re=rb"y\n"), "does not match"),
            (dict(input=["echo c"], check=lambda out: "no good"), "check: no good"),
            (dict(input=["echo c"], check=lambda out: 1 / 0), "ZeroDivisionError"),
            (dict(input=[], files={"f": None}, stdout=b"eof\n"), "file f missing"),
            (dict(input=["write f abc"], files={"f": b"abd"}, stdout=b"eof\n"),
             "file f differs"),
            (dict(input=["stderr"], stdout=b"eof\n"), "wrote to stderr"),
            (dict(input=[("wait", rb"never")], stdout=b"eof\n", timeout=1), "never matched"),
        ]
        for fields, message in table:
            with self.subTest(fields=fields):
                error = self.run_case(**fields)
                self.assertIsNotNone(error)
                self.assertIn(message, error)

    def test_hung_program_is_killed_at_the_timeout(self):
        start = time.monotonic()
        error = self.run_case(input=["hang"], stdout=b"eof\n", timeout=1)
        self.assertLess(time.monotonic() - start, 6)
        self.assertIn("timed out after 1 s", error)

    def test_stdin_left_open_times_out(self):
        error = self.run_case(input=["echo a"], keep_open=True, stdout=b"a\n", timeout=1)
        self.assertIn("timed out", error)

    def test_windows_line_ends(self):
        r = self.runner("windows")
        with tempfile.TemporaryDirectory() as d:
            def problems(fields, out):
                return r._compare(rt.Case(dict(name="w", **fields)), 0, out, d)

            self.assertEqual(problems(dict(stdout=b"a\n\n"), b"a\r\n\r\n"), [])
            self.assertTrue(problems(dict(stdout=b"a\n"), b"a\n"))
            self.assertEqual(problems(dict(stdout_re=rb"a\nb\n"), b"a\r\nb\r\n"), [])
            self.assertTrue(problems(dict(stdout_re=rb"a\nb\n"), b"a\r\nb\n"))
            self.assertEqual(problems(dict(check=lambda o: None if o == b"a\n" else "x"),
                                      b"a\r\n"), [])

    def test_bad_tables_are_rejected(self):
        for fields in (dict(name="x", stdot=b""),
                     dict(name="x", stdout=b"", stdout_re=b""),
                     dict(name="x", input=[("type", b"a")])):
            with self.subTest(fields=fields), self.assertRaises(ValueError):
                rt.Case(fields)

    def test_engine_table_loads(self):
        here = os.path.dirname(os.path.abspath(__file__))
        for name in ("cases.py", "launcher_cases.py"):
            with self.subTest(table=name):
                self.assertTrue(rt.load_cases(os.path.join(here, name)))


if __name__ == "__main__":
    unittest.main()
