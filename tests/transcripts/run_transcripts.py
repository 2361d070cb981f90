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

The Linux program must not write to stderr; under Wine stderr is Wine's and
is only shown on failure.
"""

import argparse
import difflib
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

DEFAULT_TIMEOUT = 20.0
PLATFORMS = ("linux", "windows")


class Case:
    KEYS = {"name", "input", "keep_open", "stdout", "stdout_re", "check", "mask",
            "status", "files", "platforms", "timeout", "launcher"}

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


def windows_path(path):
    # Wine's default prefix maps drive Z: to the Unix root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Runner:
    def __init__(self, args):
        self.args = args
        self.platform = args.platform
        self.env = wine_subprocess_env(args) if self.platform == "windows" else dict(os.environ)

    def command(self, case):
        program = os.path.abspath(self.args.program)
        if self.platform == "linux":
            return [program]
        use_launcher = case.launcher if case.launcher is not None else self.args.launch_all
        if use_launcher:
            if not self.args.launcher:
                raise RuntimeError("case needs --launcher")
            return [self.args.wine, os.path.abspath(self.args.launcher), windows_path(program)]
        return [self.args.wine, program]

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
        proc = subprocess.Popen(self.command(case), cwd=workdir, env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)
        out, err = bytearray(), bytearray()
        cond = threading.Condition()
        done = {"out": False, "err": False}

        def pump(stream, buf, key):
            fd = stream.fileno()
            while True:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:  # closed under us after the program ended
                    chunk = b""
                with cond:
                    if not chunk:
                        done[key] = True
                        cond.notify_all()
                        return
                    buf.extend(chunk)
                    cond.notify_all()

        readers = [threading.Thread(target=pump, args=(proc.stdout, out, "out"), daemon=True),
                   threading.Thread(target=pump, args=(proc.stderr, err, "err"), daemon=True)]
        for t in readers:
            t.start()

        timed_out = threading.Event()

        def kill():
            timed_out.set()
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        watchdog = threading.Timer(case.timeout, kill)
        watchdog.start()
        deadline = time.monotonic() + case.timeout
        problems = []
        try:
            problems += self._feed(case, proc, out, cond, done, deadline, timed_out)
            proc.wait()
        finally:
            watchdog.cancel()
        # The program is gone; whatever still holds its pipes (a lingering
        # Wine helper) gets a moment, not the whole timeout.
        for t in readers:
            t.join(2.0)
        with cond:
            stdout, stderr = bytes(out), bytes(err)
        for stream in (proc.stdin, proc.stdout, proc.stderr):
            try:
                stream.close()
            except OSError:
                pass

        if timed_out.is_set():
            problems.append(f"timed out after {case.timeout:g} s (killed)")
        problems += self._compare(case, proc.returncode, stdout, workdir)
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

    def _feed(self, case, proc, out, cond, done, deadline, timed_out):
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
                with cond:
                    while not pattern.search(self.lf(bytes(out))):
                        if done["out"] or timed_out.is_set():
                            problems.append(f"wait for {step[1]!r} never matched")
                            break
                        cond.wait(max(0.0, min(0.5, deadline - time.monotonic())))
                if problems:
                    break
                continue
            if broken:
                continue
            try:
                proc.stdin.write(data)
                proc.stdin.flush()
            except (BrokenPipeError, OSError):
                broken = True  # the program has ended; later steps are moot
        if not case.keep_open:
            try:
                proc.stdin.close()
            except OSError:
                pass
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
            try:
                message = case.check(self.lf(stdout))
            except Exception as e:  # a broken check fails its case, not the run
                message = f"raised {type(e).__name__}: {e}"
            if message:
                problems.append(f"check: {message}\n" + indent(show(self.lf(stdout)), 4))

        for name, expected in case.files.items():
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


def wine_env(args):
    env = {"WINEDEBUG": "-all", "WINEARCH": "win64",
           # No Mono or Gecko installers: there is nothing to fetch them from.
           "WINEDLLOVERRIDES": "mscoree=;mshtml="}
    if args.wineprefix:
        env["WINEPREFIX"] = os.path.abspath(args.wineprefix)
    return env


def wine_subprocess_env(args):
    env = dict(os.environ)
    env.update(wine_env(args))
    # Console programs only: keep Wine away from any display.
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def init_wine(args):
    """Creates (or updates) the prefix and waits until Wine has settled."""
    env = wine_subprocess_env(args)
    if args.wineprefix:
        os.makedirs(os.path.dirname(os.path.abspath(args.wineprefix)), exist_ok=True)
    start = time.monotonic()
    boot = subprocess.run([args.wine, "wineboot", "-i"], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    if args.wineserver:
        subprocess.run([args.wineserver, "-w"], env=env, stdin=subprocess.DEVNULL, timeout=120)
    print(f"wineboot -i: status {boot.returncode} in {time.monotonic() - start:.1f} s")
    if boot.returncode != 0:
        sys.stdout.write(boot.stdout.decode("utf-8", "replace"))
        return 1
    return 0


class WineServer:
    """Keeps one wineserver alive for the whole run, so cases don't pay for
    its start and none of them ends up as its parent."""

    def __init__(self, args):
        self.args = args
        self.started = False

    def __enter__(self):
        if self.args.wineserver:
            env = wine_subprocess_env(self.args)
            r = subprocess.run([self.args.wineserver, "-p"], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.started = r.returncode == 0
        return self

    def __exit__(self, *exc):
        if self.started:
            subprocess.run([self.args.wineserver, "-k"], env=wine_subprocess_env(self.args),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--program", help="program under test")
    p.add_argument("--platform", choices=PLATFORMS, default="linux")
    p.add_argument("--cases", default=os.path.join(here, "cases.py"))
    p.add_argument("--wine", default="wine64", help="Wine loader for 64-bit programs")
    p.add_argument("--wineprefix")
    p.add_argument("--wineserver")
    p.add_argument("--launcher", help="zorva-launch.exe")
    p.add_argument("--launch-all", action="store_true",
                   help="run Windows cases through the launcher unless they say launcher=False")
    p.add_argument("--init-wine", action="store_true", help="prepare the Wine prefix and exit")
    p.add_argument("-k", dest="select", action="append", default=[],
                   help="run only cases whose name contains this text (repeatable)")
    p.add_argument("--keep", action="store_true", help="keep the working directories")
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
    server = WineServer(args) if args.platform == "windows" else None
    if server:
        server.__enter__()
    try:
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
    finally:
        if server:
            server.__exit__(None, None, None)
    print(f"{args.program} [{args.platform}]: {passed} passed, {failed} failed")
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
