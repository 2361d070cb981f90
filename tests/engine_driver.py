"""Starting and driving a program under test, shared by the transcript runner and the
game test so that each Wine quirk is handled in one place: a child process whose output
two threads collect (every wait on it has a deadline), the Wine environment, Windows
paths, and one wineserver kept up for a whole run."""

import os
import signal
import subprocess
import threading
import time


def windows_path(path):
    # Wine's default prefix maps drive Z: to the Unix root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_environment(wineprefix=None):
    """The process environment plus what Wine needs to run a console program quietly."""
    env = dict(os.environ)
    env.update({"WINEDEBUG": "-all", "WINEARCH": "win64",
                # No Mono or Gecko installers: there is nothing to fetch them from.
                "WINEDLLOVERRIDES": "mscoree=;mshtml="})
    if wineprefix:
        env["WINEPREFIX"] = os.path.abspath(wineprefix)
    # Console programs only: keep Wine away from any display.
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def wine_command(wine, program, launcher=None):
    """A Windows program under Wine, through zorva-launch.exe when given: under Wine a
    Unix pipe is not a Windows pipe, and the launcher hands the program a real one."""
    program = os.path.abspath(program)
    if launcher:
        return [wine, os.path.abspath(launcher), windows_path(program)]
    return [wine, program]


class WineServer:
    """Keeps one wineserver alive for the whole run, so programs don't pay for its start
    and none of them ends up as its parent. Does nothing without a wineserver."""

    def __init__(self, wineserver, env):
        self.wineserver = wineserver
        self.env = env
        self.started = False

    def _run(self, flag):
        return subprocess.run([self.wineserver, flag], env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode

    def start(self):
        if self.wineserver:
            self.started = self._run("-p") == 0

    def stop(self):
        if self.started:
            self._run("-k")
            self.started = False

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()


class EngineProcess:
    """A child process in a session of its own; two threads collect its standard output
    and standard error as they arrive."""

    def __init__(self, command, cwd, env):
        self.proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     start_new_session=True)
        self.cond = threading.Condition()
        self._out, self._err = bytearray(), bytearray()
        self._ended = {"out": False, "err": False}
        self._read_at = 0  # start of the next line for read_line
        self._readers = [
            threading.Thread(target=self._pump, args=(self.proc.stdout, self._out, "out"), daemon=True),
            threading.Thread(target=self._pump, args=(self.proc.stderr, self._err, "err"), daemon=True)]
        for t in self._readers:
            t.start()

    def _pump(self, stream, buf, key):
        fd = stream.fileno()
        while True:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # closed under us after the program ended
                chunk = b""
            with self.cond:
                if not chunk:
                    self._ended[key] = True
                    self.cond.notify_all()
                    return
                buf.extend(chunk)
                self.cond.notify_all()

    def write(self, data):
        """Raises BrokenPipeError or OSError once the program has gone."""
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def close_input(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass

    def output(self):
        with self.cond:
            return bytes(self._out)

    def errors(self):
        with self.cond:
            return bytes(self._err)

    def wait_for(self, test, deadline, give_up=lambda: False):
        """Waits until test(the output so far) holds; False when the output ends, give_up()
        holds or the deadline passes first."""
        with self.cond:
            while not test(bytes(self._out)):
                left = deadline - time.monotonic()
                if self._ended["out"] or give_up() or left <= 0:
                    return False
                self.cond.wait(min(0.5, left))
            return True

    def read_line(self, deadline):
        """The next line of output, without its line end, as Latin-1 text; None once the
        output has ended. Raises TimeoutError at the deadline."""
        with self.cond:
            while True:
                end = self._out.find(b"\n", self._read_at)
                if end >= 0:
                    return self._take_line(end, end + 1)
                if self._ended["out"]:
                    if self._read_at < len(self._out):  # a last line without a line feed
                        return self._take_line(len(self._out), len(self._out))
                    return None
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError
                self.cond.wait(min(0.5, left))

    def _take_line(self, end, next_line):
        line = bytes(self._out[self._read_at:end])
        self._read_at = next_line
        return line.decode("latin-1").rstrip("\r")

    def lines(self):
        """Every line of output so far, as read_line gives them."""
        text = self.output().decode("latin-1")
        lines = text.split("\n")
        if lines[-1] == "":
            lines.pop()
        return [line.rstrip("\r") for line in lines]

    def kill(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def finish_reading(self, timeout):
        """Gives the reader threads a moment after the program has gone: whatever still holds
        its pipes (a lingering Wine helper) must not hold up the run."""
        for t in self._readers:
            t.join(timeout)

    def close_pipes(self):
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                stream.close()
            except OSError:
                pass
