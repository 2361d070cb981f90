"""Starting and driving the programs under test, shared by every Python harness (the
transcript runner, the game, adapter and archive tests, the session fuzzer) so that each
Wine quirk is handled in one place: a child process whose output two threads collect
(every wait on it has a deadline), a line-by-line engine session on top of it, the rules
source, the Wine environment, Windows paths, and one wineserver kept up for a whole run."""

import os
import re
import shutil
import signal
import subprocess
import threading
import time


def _wine_program(name):
    # Debian's /usr/bin/wine wrapper prefers the 32-bit loader, which is not installed; the
    # 64-bit loader in /usr/lib/wine runs a PE32+ program directly.
    for path in (os.path.join("/usr/lib/wine", name), shutil.which(name)):
        if path and os.access(path, os.X_OK):
            return path
    return name


WINE = _wine_program("wine64")
WINESERVER = _wine_program("wineserver")


def add_program_options(parser, launcher=True, wineserver=True, emulator=False):
    """The options by which a harness starts the programs under test, the same in every
    harness: a Windows program (.exe) runs under --wine in --wineprefix, through --launcher
    where the harness uses one, with --wineserver kept up for the whole run; a cross
    build's Linux program under --emulator."""
    g = parser.add_argument_group("starting the programs")
    if emulator:
        g.add_argument("--emulator", help="runs a cross build's Linux program (qemu)")
    g.add_argument("--wine", default=WINE, help="Wine loader for the Windows programs (default %(default)s)")
    g.add_argument("--wineprefix", help="Wine prefix (default: Wine's own)")
    if wineserver:
        g.add_argument("--wineserver", default=WINESERVER,
                       help="kept up while Windows programs run (default %(default)s)")
    if launcher:
        g.add_argument("--launcher", help="zorva-launch.exe, which hands a Windows program a real pipe")


def is_windows_program(path):
    return bool(path) and path.lower().endswith(".exe")


def run_to_end(command, data, cwd, env, timeout):
    """Runs the command with data as its whole standard input; returns (exit status, stdout,
    stderr), or raises TimeoutError (the program killed) when it has not ended by then."""
    process = EngineProcess(command, cwd, env)
    try:
        try:
            process.write(data)
        except (BrokenPipeError, OSError):
            pass  # ended before reading it all: its status and output tell
        process.close_input()
        try:
            status = process.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.proc.wait()
            raise TimeoutError(f"{command[-1]}: not ended after {timeout:g} s")
        process.finish_reading(2)
        return status, process.output(), process.errors()
    finally:
        process.close_pipes()


def windows_path(path):
    # Wine's default prefix maps drive Z: to the Unix root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_environment(wineprefix=None, errors=False):
    """The process environment plus what Wine needs to run a console program quietly;
    with errors True Wine still reports its own failures on stderr (for harnesses that
    show a Windows program's stderr only when a case fails)."""
    env = dict(os.environ)
    env.update({"WINEDEBUG": "fixme-all" if errors else "-all", "WINEARCH": "win64",
                # No Mono or Gecko installers: there is nothing to fetch them from.
                "WINEDLLOVERRIDES": "mscoree=;mshtml="})
    if wineprefix:
        env["WINEPREFIX"] = os.path.abspath(wineprefix)
    # Console programs only: keep Wine away from any display.
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


_fixed_layout = None


def wine_loader(wine):
    """How to start the Wine loader: without address space randomisation where the system
    allows it. This wine64 has no preloader to reserve Windows' fixed addresses before the
    C library sets up its heap, and the kernel puts that heap anywhere in the 1 GB above
    the loader (0x7d000000): about one start in 10^4 it covers the shared user data page
    at 0x7ffe0000 and Wine gives up before the program runs (status 1, no output)."""
    global _fixed_layout
    if _fixed_layout is None:
        try:
            _fixed_layout = subprocess.run(["setarch", "-R", "true"], stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL).returncode == 0
        except OSError:  # no setarch
            _fixed_layout = False
    return ["setarch", "-R", wine] if _fixed_layout else [wine]


def wine_command(wine, program, launcher=None):
    """A Windows program under Wine, through zorva-launch.exe when given: under Wine a
    Unix pipe is not a Windows pipe, and the launcher hands the program a real one."""
    program = os.path.abspath(program)
    if launcher:
        return wine_loader(wine) + [os.path.abspath(launcher), windows_path(program)]
    return wine_loader(wine) + [program]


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
    and standard error as they arrive. With keep_output False, what read_line has taken is
    let go (for long runs; output(), lines() and wait_for then see only the unread part)."""

    def __init__(self, command, cwd, env, keep_output=True):
        self.proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     start_new_session=True)
        self.cond = threading.Condition()
        self._out, self._err = bytearray(), bytearray()
        self._ended = {"out": False, "err": False}
        self._read_at = 0  # start of the next line for read_line
        self._keep_output = keep_output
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
        if not self._keep_output and self._read_at > 1 << 16:
            del self._out[:self._read_at]
            self._read_at = 0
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


class EngineGone(Exception):
    """The program's output ended, or it no longer reads its input."""


class EngineTimeout(Exception):
    """Nothing awaited came before the deadline."""


class Engine:
    """A child process spoken to line by line, every wait with a deadline."""

    def __init__(self, name, command, cwd, env, keep_output=True):
        self.name = name
        self.command = command
        self.process = EngineProcess(command, cwd, env, keep_output)
        self.proc = self.process.proc
        self.sent = []  # everything written, kept for --keep
        self.closed = False

    @property
    def received(self):
        return self.process.lines()

    @property
    def stderr(self):
        return self.process.errors()

    def send(self, line):
        self.sent.append(line)
        try:
            self.process.write(line.encode("latin-1") + b"\n")
        except (BrokenPipeError, OSError):
            raise EngineGone(self._gone_text(f"could not write {line!r}"))

    def read_until(self, predicate, timeout):
        """Lines up to and including the first one that satisfies predicate."""
        got = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.process.read_line(deadline)
            except TimeoutError:
                raise EngineTimeout(f"{self.name}: nothing matching after {timeout:g} s; "
                                    f"last lines {got[-3:]!r}")
            if line is None:
                raise EngineGone(self._gone_text(f"output ended; last lines {got[-3:]!r}"))
            got.append(line)
            if predicate(line):
                return got

    def _gone_text(self, what):
        try:
            status = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            status = "still running"
        return f"{self.name}: {what} (exit status {describe_status(status)})"

    def finish(self, timeout, quit_line=None):
        """Ends the process: a quit line or end of input; returns its status
        (None when it had to be killed)."""
        if self.closed:
            return self.proc.returncode
        self.closed = True
        if quit_line:
            try:
                self.send(quit_line)
            except EngineGone:
                pass
        self.process.close_input()
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            status = None
        self.process.finish_reading(2)
        return status

    def kill(self):
        if self.proc.poll() is None:
            self.process.kill()
            self.proc.wait()
        self.closed = True


def describe_status(status):
    if isinstance(status, int) and status < 0:
        try:
            return f"{status} ({signal.Signals(-status).name})"
        except ValueError:
            return str(status)
    return str(status)


def handshake(engine, timeout, newgame=True):
    engine.send("uci")
    engine.read_until(lambda l: l.startswith("uciok"), timeout)
    if newgame:
        engine.send("ucinewgame")
    engine.send("isready")
    engine.read_until(lambda l: l.startswith("readyok"), timeout)


def position_line(moves, fen=None):
    head = "position startpos" if fen is None else "position fen " + fen
    return head + (" moves " + " ".join(moves) if moves else "")


PERFT_MOVE_RE = re.compile(r"([a-h][1-8][a-h][1-8][nbrq]?): \d+$")


class Referee:
    """The rules source, a separate engine process: "go perft 1" lists the legal moves of
    a position, "d" gives its FEN and checkers."""

    def __init__(self, engine, timeout):
        self.engine = engine
        self.timeout = timeout
        self.cache = {}
        handshake(engine, timeout, newgame=False)

    def _list_moves(self, moves, fen):
        """Sets up the position and returns its legal moves, sorted."""
        e = self.engine
        e.send(position_line(moves, fen))
        # perft runs in the background; its closing line is the only sync.
        e.send("go perft 1")
        lines = e.read_until(lambda l: l.startswith("Nodes searched:"), self.timeout)
        legal = sorted(m.group(1) for m in map(PERFT_MOVE_RE.match, lines) if m)
        count = int(lines[-1].split(":")[1])
        if count != len(legal):
            raise RuntimeError(f"referee listed {len(legal)} moves but counted {count}")
        return legal

    def legal_moves(self, moves, fen=None):
        """The legal moves after `moves` from the start position (or from `fen`), sorted."""
        key = (fen, tuple(moves))
        if key not in self.cache:
            if len(self.cache) > 200000:
                self.cache.clear()
            self.cache[key] = self._list_moves(moves, fen)
        return self.cache[key]

    def examine(self, moves, fen=None):
        """Returns (legal moves, FEN, in check)."""
        legal = self._list_moves(moves, fen)
        e = self.engine
        e.send("d")
        lines = e.read_until(lambda l: l.startswith("Checkers:"), self.timeout)
        shown = next((l[len("Fen: "):] for l in lines if l.startswith("Fen: ")), None)
        if shown is None:
            raise RuntimeError(f"referee printed no FEN: {lines[-5:]!r}")
        in_check = bool(lines[-1][len("Checkers:"):].strip())
        return legal, shown, in_check


def find_stockfish(given):
    """The reference engine: the given program if it runs, else stockfish on PATH or in the
    usual places; None when there is none."""
    if given:
        return given if os.path.isfile(given) and os.access(given, os.X_OK) else None
    found = shutil.which("stockfish")
    if found:
        return found
    for path in ("/usr/games/stockfish", "/usr/bin/stockfish"):
        if os.access(path, os.X_OK):
            return path
    return None
