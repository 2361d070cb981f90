#!/usr/bin/env python3
"""Transcript tests: feed a program scripted standard input, compare what it
writes, its exit status and the files it leaves behind.

Each case is a dict (see cases.py):

  name      unique name
  input     list of steps:
              "text"               the line, followed by "\\n"
              ("raw", b"...")      bytes written as they are
              ("wait", rb"regex")  wait until the stdout so far matches
                                   (re.search; Windows CRLF read as LF)
              ("sleep", seconds)
            standard input is closed after the last step unless keep_open
  keep_open True: leave stdin open; the program must end by itself
  stdout    exact expected bytes, "\\n" line ends
  stdout_re regex that must fullmatch the stdout (LF form)
  check     callable(stdout bytes, LF form) -> error string or None
  wall_clock_check  the check instead of `check` for a program whose clock is wall
            time (Windows, the browser builds: see --wall-clock), where a loaded
            machine stretches every search's time
  mask      list of (regex, replacement) applied to stdout before comparing
  status    expected exit status (default 0)
  files     {name: expected bytes or None (must exist)} in the working dir
  platforms ("linux", "windows") by default
  timeout   seconds for the whole case (default 20)
  launcher  Windows: True runs through zorva-launch.exe so the program's
            stdin is a real Windows pipe, False runs it directly under Wine;
            unset follows --launch-all

Every case runs in a fresh temporary working directory.

Line ends: the Windows program writes through the C runtime's text mode, so
each "\\n" it writes arrives as "\\r\\n". For the Windows program the expected
stdout and file contents are converted "\\n" -> "\\r\\n" before the exact
comparison; for wait, stdout_re and check the actual output is converted
back "\\r\\n" -> "\\n", after making sure it holds no bare "\\n".

The Linux program must not write to stderr; under Wine stderr is Wine's (its
error messages stay on, so that a failed start says why) and is only shown
on failure.
"""

import argparse
import difflib
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from engine_driver import (EngineProcess, WineServer, add_program_options, wine_command,  # noqa: E402
                           wine_environment, wine_loader)

DEFAULT_TIMEOUT = 20.0
PLATFORMS = ("linux", "windows")


class Case:
    KEYS = {"name", "input", "keep_open", "stdout", "stdout_re", "check", "mask",
            "status", "files", "platforms", "timeout", "launcher", "wall_clock_check"}

    def __init__(self, fields):
        unknown = set(fields) - self.KEYS
        if unknown:
            raise ValueError(f"case {fields.get('name')!r}: unknown fields {sorted(unknown)}")
        self.name = fields["name"]
        self.steps = list(fields.get("input", []))
        self.keep_open = fields.get("keep_open", False)
        self.stdout = fields.get("stdout")
        self.stdout_re = fields.get("stdout_re")
        self.check = fields.get("check")
        self.wall_clock_check = fields.get("wall_clock_check", self.check)
        if sum(x is not None for x in (self.stdout, self.stdout_re, self.check)) > 1:
            raise ValueError(f"case {self.name!r}: give one of stdout, stdout_re, check")
        self.mask = [(re.compile(p), r) for p, r in fields.get("mask", [])]
        self.status = fields.get("status", 0)
        self.files = fields.get("files", {})
        self.platforms = tuple(fields.get("platforms", PLATFORMS))
        self.timeout = float(fields.get("timeout", DEFAULT_TIMEOUT))
        self.launcher = fields.get("launcher")
        for step in self.steps:
            if isinstance(step, str):
                continue
            kind = step[0] if isinstance(step, tuple) and len(step) == 2 else None
            if kind not in ("raw", "wait", "sleep"):
                raise ValueError(f"case {self.name!r}: bad step {step!r}")


def load_cases(path):
    found = importlib.util.spec_from_file_location("transcript_cases", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    cases = [Case(c) for c in module.CASES]
    names = [c.name for c in cases]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        raise ValueError(f"duplicate case names: {dupes}")
    return cases


class Runner:
    def __init__(self, args):
        self.args = args
        self.platform = args.platform
        self.env = (wine_environment(args.wineprefix, errors=True) if self.platform == "windows"
                    else dict(os.environ))

    def command(self, case):
        if self.platform == "linux":
            emulator = [self.args.emulator] if self.args.emulator else []
            return emulator + [os.path.abspath(self.args.program)]
        use_launcher = case.launcher if case.launcher is not None else self.args.launch_all
        if use_launcher and not self.args.launcher:
            raise RuntimeError("case needs --launcher")
        return wine_command(self.args.wine, self.args.program, self.args.launcher if use_launcher else None)

    def run(self, case):
        """Returns (error text or None, seconds)."""
        start = time.monotonic()
        workdir = tempfile.mkdtemp(prefix="zorva-transcript-")
        try:
            return self._run_in(case, workdir), time.monotonic() - start
        finally:
            if self.args.keep:
                print(f"  kept {workdir}")
            else:
                shutil.rmtree(workdir, ignore_errors=True)

    def _run_in(self, case, workdir):
        engine = EngineProcess(self.command(case), workdir, self.env)
        timed_out = threading.Event()

        def kill():
            timed_out.set()
            engine.kill()

        watchdog = threading.Timer(case.timeout, kill)
        watchdog.start()
        deadline = time.monotonic() + case.timeout
        problems = []
        try:
            problems += self._feed(case, engine, deadline, timed_out)
            engine.proc.wait()
        finally:
            watchdog.cancel()
        engine.finish_reading(2.0)
        stdout, stderr = engine.output(), engine.errors()
        engine.close_pipes()

        if timed_out.is_set():
            problems.append(f"timed out after {case.timeout:g} s (killed)")
        problems += self._compare(case, engine.proc.returncode, stdout, workdir)
        if self.platform == "linux" and stderr and not timed_out.is_set():
            problems.append("wrote to stderr")
        if problems:
            detail = "; ".join(p for p in problems if "\n" not in p)
            blocks = [p for p in problems if "\n" in p]
            text = detail
            for b in blocks:
                text += "\n" + b
            if stderr:
                text += "\n  stderr:\n" + indent(stderr.decode("utf-8", "replace"), 4)
            return text.strip()
        return None

    def _feed(self, case, engine, deadline, timed_out):
        problems = []
        broken = False
        for step in case.steps:
            if timed_out.is_set():
                break
            if isinstance(step, str):
                data = step.encode("latin-1") + b"\n"
            elif step[0] == "raw":
                data = step[1]
            elif step[0] == "sleep":
                time.sleep(step[1])
                continue
            else:  # wait
                pattern = re.compile(step[1])
                if not engine.wait_for(lambda out: pattern.search(self.lf(out)), deadline,
                                       timed_out.is_set):
                    problems.append(f"wait for {step[1]!r} never matched")
                    break
                continue
            if broken:
                continue
            try:
                engine.write(data)
            except (BrokenPipeError, OSError):
                broken = True  # the program has ended; later steps are moot
        if not case.keep_open:
            engine.close_input()
        return problems

    def lf(self, data):
        return data.replace(b"\r\n", b"\n") if self.platform == "windows" else data

    def crlf(self, data):
        return data.replace(b"\n", b"\r\n") if self.platform == "windows" else data

    def _compare(self, case, status, stdout, workdir):
        problems = []
        for pattern, replacement in case.mask:
            stdout = pattern.sub(replacement, stdout)
        if status != case.status:
            problems.append(f"exit status {status}, expected {case.status}")

        if self.platform == "windows" and (case.stdout_re is not None or case.check is not None):
            if re.search(rb"(?<!\r)\n", stdout):
                problems.append("bare \\n in Windows output (text mode expected)")
        if case.stdout is not None:
            expected = self.crlf(case.stdout)
            if stdout != expected:
                problems.append("stdout differs (-expected +actual):\n" + diff(expected, stdout))
        elif case.stdout_re is not None:
            if not re.fullmatch(case.stdout_re, self.lf(stdout)):
                problems.append(f"stdout does not match {shorten(repr(case.stdout_re))}:\n"
                                + indent(show(self.lf(stdout)), 4))
        elif case.check is not None:
            # Windows' clock() is wall time too.
            wall_clock = self.platform == "windows" or getattr(self.args, "wall_clock", False)
            check = case.wall_clock_check if wall_clock else case.check
            try:
                message = check(self.lf(stdout))
            except Exception as e:  # a broken check fails its case, not the run
                message = f"raised {type(e).__name__}: {e}"
            if message:
                problems.append(f"check: {message}\n" + indent(show(self.lf(stdout)), 4))

        for name, expected in ({} if getattr(self.args, "files_in_memory", False) else case.files).items():
            path = os.path.join(workdir, name)
            if not os.path.isfile(path):
                problems.append(f"file {name} missing")
                continue
            if expected is None:
                continue
            with open(path, "rb") as f:
                actual = f.read()
            if actual != self.crlf(expected):
                problems.append(f"file {name} differs (-expected +actual):\n"
                                + diff(self.crlf(expected), actual))
        return problems


def shorten(text, limit=160):
    return text if len(text) <= limit else text[:limit] + f"... ({len(text)} chars)"


def show(data, max_lines=40):
    lines = data.split(b"\n")
    text = [shorten(repr(line)[1:]) for line in lines[:max_lines]]
    if len(lines) > max_lines:
        text.append(f"... {len(lines) - max_lines} more lines")
    return "\n".join(text)


def diff(expected, actual, max_lines=60):
    # Lines as Python byte reprs, so trailing blanks and \r are visible.
    a = [shorten(repr(x)[1:]) for x in expected.splitlines(keepends=True)]
    b = [shorten(repr(x)[1:]) for x in actual.splitlines(keepends=True)]
    lines = list(difflib.unified_diff(a, b, "expected", "actual", lineterm="", n=2))[2:]
    if len(lines) > max_lines:
        lines = lines[:max_lines] + [f"... {len(lines) - max_lines} more diff lines"]
    return indent("\n".join(lines), 4)


def indent(text, n):
    pad = " " * n
    return "\n".join(pad + line for line in text.rstrip("\n").split("\n"))


def init_wine(args):
    """Creates (or updates) the prefix and waits until Wine has settled."""
    env = wine_environment(args.wineprefix)
    if args.wineprefix:
        os.makedirs(os.path.dirname(os.path.abspath(args.wineprefix)), exist_ok=True)
    start = time.monotonic()
    boot = subprocess.run(wine_loader(args.wine) + ["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    if args.wineserver:
        subprocess.run([args.wineserver, "-w"], env=env, stdin=subprocess.DEVNULL, timeout=120)
    print(f"wineboot -i: status {boot.returncode} in {time.monotonic() - start:.1f} s")
    if boot.returncode != 0:
        sys.stdout.write(boot.stdout.decode("utf-8", "replace"))
        return 1
    return 0


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--program", help="program under test")
    p.add_argument("--platform", choices=PLATFORMS, default="linux")
    p.add_argument("--cases", default=os.path.join(here, "cases.py"))
    add_program_options(p, emulator=True)
    p.add_argument("--launch-all", action="store_true",
                   help="run Windows cases through the launcher unless they say launcher=False")
    p.add_argument("--init-wine", action="store_true", help="prepare the Wine prefix and exit")
    p.add_argument("-k", dest="select", action="append", default=[],
                   help="run only cases whose name contains this text (repeatable)")
    p.add_argument("--keep", action="store_true", help="keep the working directories")
    p.add_argument("--wall-clock", action="store_true",
                   help="the program's clock is wall time (the browser engine); implied on Windows")
    p.add_argument("--files-in-memory", action="store_true",
                   help="the program keeps its files in memory (the browser engine): skip the file checks")
    args = p.parse_args(argv)

    if args.init_wine:
        return init_wine(args)
    if not args.program:
        p.error("--program is required")
    if not os.path.isfile(args.program):
        print(f"program not found: {args.program}")
        return 2

    cases = [c for c in load_cases(args.cases) if args.platform in c.platforms]
    if args.select:
        cases = [c for c in cases if any(s in c.name for s in args.select)]
    runner = Runner(args)

    passed = failed = 0
    wineserver = args.wineserver if args.platform == "windows" else None
    with WineServer(wineserver, runner.env):
        for case in cases:
            error, seconds = runner.run(case)
            if error is None:
                passed += 1
                print(f"ok    {case.name} ({seconds:.2f} s)")
            else:
                failed += 1
                first, _, rest = error.partition("\n")
                print(f"FAIL  {case.name}: {first}")
                if rest:
                    print(rest)
            sys.stdout.flush()
    print(f"{args.program} [{args.platform}]: {passed} passed, {failed} failed")
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
