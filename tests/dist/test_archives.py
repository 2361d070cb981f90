#!/usr/bin/env python3
"""Release archive test: what `make dist` writes is what a user downloads.

Checks SHA256SUMS against the files, unpacks the Linux .tar.gz and the
Windows .zip into a temporary directory, checks what each holds, and runs
every engine from there (the ARM one under qemu), its working directory
elsewhere, for uci, isready, a short search and quit. The Linux programs run in an empty environment and
must be static (no program interpreter); the Windows one runs under Wine
through the launcher from the archive, as a Wine user would start it. Each
.deb (amd64, arm64) must hold the files a Debian package needs, its programs
the archive's bytes, and lintian must report no error and no warning on it. The web .zip
must hold the page, both engine builds and the third-party files with their
licenses (the browser tests run the same files from the build tree).
"""

import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from engine_driver import (Engine, EngineGone, EngineTimeout, handshake, wine_command,  # noqa: E402
                           wine_environment, wine_loader)

TEXTS = {"README.md", "GUI-USERS.txt", "COPYING"}
LINUX_FILES = {"zorva", "zorva64", "zorva-arm64", "zorva-perft", "zorva-bench"} | TEXTS
WINDOWS_FILES = {"zorva64.exe", "zorva-launch.exe", "zorva-perft.exe", "zorva-bench.exe",
                 "MINGW-W64-COPYING.txt"} | TEXTS
DEB_DOCS = {f"usr/share/doc/zorva/{name}"
            for name in TEXTS | {"copyright", "changelog.gz"}} | {
    "usr/share/man/man6/zorva.6.gz", "usr/share/lintian/overrides/zorva"}
DEB_FILES = {
    "amd64": {"usr/games/zorva", "usr/games/zorva64", "usr/share/man/man6/zorva64.6.gz"} | DEB_DOCS,
    "arm64": {"usr/games/zorva-arm64", "usr/share/man/man6/zorva-arm64.6.gz"} | DEB_DOCS,
}
# The web .zip: at least these, and every file its service worker keeps for
# offline use (no more, no fewer) beside the worker itself and the texts.
PAGE_MODULES = ("analysis", "app", "board-view", "clock", "engine", "engine-link", "engine-status", "eval-bar",
                "line", "log", "move-list", "notice", "offline", "play", "promotion", "rules", "score", "sounds",
                "state", "storage", "sw", "uci-text", "url-state")
WEB_FILES = {"README.md", "COPYING", "index.html", "style.css", "manifest.webmanifest", "icon.svg", "icon-180.png",
             "icon-192.png", "icon-512.png"} | {f"{name}.js" for name in PAGE_MODULES} | {
    f"engine/{name}" for name in ("client.js", "worker.js", "zorva.js", "zorva.wasm",
                                  "zorva-async.js", "zorva-async.wasm")} | {
    f"vendor/chessground/{name}" for name in ("chessground.min.js", "LICENSE", "chessground.base.css",
                                             "chessground.brown.css", "chessground.cburnett.css")} | {
    "vendor/chess.js/chess.js", "vendor/chess.js/LICENSE"}
PT_INTERP = 3


def fail(text):
    raise SystemExit(f"FAIL: {text}")


def the_one(dist, suffix):
    found = [n for n in os.listdir(dist) if n.endswith(suffix)]
    if len(found) != 1:
        fail(f"expected one *{suffix} in {dist}, found {found}")
    return os.path.join(dist, found[0])


def check_sums(dist, packages):
    listed = {}
    with open(os.path.join(dist, "SHA256SUMS")) as f:
        for line in f:
            digest, name = line.rstrip("\n").split(maxsplit=1)
            listed[name.lstrip("*")] = digest
    wanted = {os.path.basename(p) for p in packages}
    if set(listed) != wanted:
        fail(f"SHA256SUMS lists {sorted(listed)}, the packages are {sorted(wanted)}")
    for path in packages:
        with open(path, "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != listed[os.path.basename(path)]:
                fail(f"SHA256SUMS: wrong digest for {os.path.basename(path)}")


def top_folder(names, archive):
    tops = {n.split("/", 1)[0] for n in names}
    if len(tops) != 1:
        fail(f"{archive}: expected one top folder, found {sorted(tops)}")
    return tops.pop()


def contents(names, top):
    return {n[len(top) + 1:] for n in names if n.startswith(top + "/") and not n.endswith("/")} - {""}


def unpack_tar(path, into):
    with tarfile.open(path) as tar:
        names = tar.getnames()
        top = top_folder(names, path)
        data_filter = getattr(tarfile, "data_filter", None)
        if data_filter:
            tar.extractall(into, filter=data_filter)
        else:
            tar.extractall(into)
    return os.path.join(into, top), contents(names, top)


def unpack_zip(path, into):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        top = top_folder(names, path)
        z.extractall(into)
    return os.path.join(into, top), contents(names, top)


def web_wanted(site):
    """The files the site's service worker keeps, the worker and the texts."""
    with open(os.path.join(site, "sw.js")) as f:
        worker = f.read()
    listed = re.search(r"const FILES = \[(.*?)\];", worker, re.S)
    if not listed or "@FILES@" in worker:
        fail("sw.js in the web .zip lists no files")
    return set(re.findall(r"'([^']+)'", listed.group(1))) | {"sw.js", "README.md", "COPYING"}


def has_interpreter(path):
    """True when the ELF program asks for a dynamic loader (PT_INTERP)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF":
        fail(f"{path}: not an ELF file")
    if data[4] == 1:  # 32-bit
        phoff, = struct.unpack_from("<I", data, 28)
        phentsize, phnum = struct.unpack_from("<HH", data, 42)
    else:
        phoff, = struct.unpack_from("<Q", data, 32)
        phentsize, phnum = struct.unpack_from("<HH", data, 54)
    return any(struct.unpack_from("<I", data, phoff + i * phentsize)[0] == PT_INTERP
               for i in range(phnum))


def check_deb(deb, wanted, linux_dir, into):
    """The package's files, its programs against the archive's, then lintian."""
    subprocess.run(["dpkg-deb", "-x", deb, into], check=True)
    names = {os.path.relpath(os.path.join(d, f), into)
             for d, _, files in os.walk(into) for f in files}
    if names != wanted:
        fail(f"{os.path.basename(deb)} holds {sorted(names)}, expected {sorted(wanted)}")
    for name in sorted(wanted):
        if name.startswith("usr/games/"):
            with open(os.path.join(into, name), "rb") as a, \
                    open(os.path.join(linux_dir, os.path.basename(name)), "rb") as b:
                if a.read() != b.read():
                    fail(f"{name} in {os.path.basename(deb)} differs from the archive's")
    print(f"ok   {os.path.basename(deb)} contents")
    lint = subprocess.run(["lintian", "--fail-on", "error,warning", "--info", deb],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if lint.returncode != 0:
        fail(f"lintian on {os.path.basename(deb)} (status {lint.returncode}):\n"
             f"{lint.stdout}{lint.stderr}")
    print(f"ok   lintian {os.path.basename(deb)}{': ' if lint.stdout else ''}{lint.stdout.rstrip()}")


def run_engine(label, command, env, linux, timeout):
    """uci, isready, a depth-4 search from the start position, quit."""
    with tempfile.TemporaryDirectory(prefix="zorva-gui-") as gui_dir:
        engine = Engine(label, command, gui_dir, env)
        problems = []
        try:
            handshake(engine, timeout, newgame=False)
            engine.send("position startpos moves e2e4")
            engine.send("go depth 4")
            engine.read_until(lambda l: l.startswith("bestmove "), timeout)
        except (EngineGone, EngineTimeout) as e:
            problems.append(str(e))
        status = engine.finish(timeout, quit_line="quit")
        if status != 1:
            problems.append(f"exit status {status} after quit, expected 1")
        if not os.path.exists(os.path.join(gui_dir, "_TEST_DEEPENING.txt")):
            problems.append("no _TEST_DEEPENING.txt in its working directory")
        seen, err = engine.received, engine.stderr
        if linux and err:
            problems.append(f"wrote to stderr: {err[:200]!r}")
    if problems:
        shown = "\n    ".join(seen[-20:])
        fail(f"{label}: {'; '.join(problems)}\n  output:\n    {shown}\n  stderr: {err[-500:]!r}")
    best = [line for line in seen if line.startswith("bestmove ")][-1]
    print(f"ok   {label}: {best}")


def run_perft(label, command, env, cwd, timeout):
    r = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=timeout)
    if b"Nodes searched: 8902" not in r.stdout:
        fail(f"{label}: perft 3 gave {r.stdout[-200:]!r} (status {r.returncode})")
    print(f"ok   {label}: perft 3 = 8902")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--dist", required=True, help="folder with the packages and SHA256SUMS")
    p.add_argument("--wine", default=shutil.which("wine64") or "/usr/lib/wine/wine64",
                   help="Wine loader for 64-bit programs")
    p.add_argument("--wineprefix")
    p.add_argument("--qemu", default=shutil.which("qemu-aarch64-static") or "qemu-aarch64-static",
                   help="runs the ARM program")
    p.add_argument("--timeout", type=float, default=60)
    args = p.parse_args()

    tgz = the_one(args.dist, "-linux.tar.gz")
    zipped = the_one(args.dist, "-windows.zip")
    debs = {arch: the_one(args.dist, f"_{arch}.deb") for arch in DEB_FILES}
    web = the_one(args.dist, "-web.zip")
    check_sums(args.dist, [tgz, zipped, *debs.values(), web])
    print("ok   SHA256SUMS")

    with tempfile.TemporaryDirectory(prefix="zorva-dist-") as tmp:
        linux_dir, linux_names = unpack_tar(tgz, os.path.join(tmp, "linux"))
        windows_dir, windows_names = unpack_zip(zipped, os.path.join(tmp, "windows"))
        web_dir, web_names = unpack_zip(web, os.path.join(tmp, "web"))
        for archive, names, wanted in ((tgz, linux_names, LINUX_FILES),
                                       (zipped, windows_names, WINDOWS_FILES),
                                       (web, web_names, web_wanted(web_dir))):
            if names != wanted:
                fail(f"{os.path.basename(archive)} holds {sorted(names)}, expected {sorted(wanted)}")
        if not WEB_FILES <= web_names:
            fail(f"{os.path.basename(web)} lacks {sorted(WEB_FILES - web_names)}")
        print("ok   archive contents")

        for name in sorted(LINUX_FILES - TEXTS):
            if has_interpreter(os.path.join(linux_dir, name)):
                fail(f"{name} needs a dynamic loader: not statically linked")
        print("ok   Linux programs are static")
        for arch, deb in debs.items():
            check_deb(deb, DEB_FILES[arch], linux_dir, os.path.join(tmp, f"deb-{arch}"))

        for engine in ("zorva", "zorva64"):
            run_engine(engine, [os.path.join(linux_dir, engine)], {}, True, args.timeout)
        run_engine("zorva-arm64 (qemu)", [args.qemu, os.path.join(linux_dir, "zorva-arm64")], {},
                   True, args.timeout)
        run_perft("zorva-perft", [os.path.join(linux_dir, "zorva-perft"), "3"], {}, tmp,
                  args.timeout)

        env = wine_environment(args.wineprefix)
        run_engine("zorva64.exe (Wine, launcher)",
                   wine_command(args.wine, os.path.join(windows_dir, "zorva64.exe"),
                                os.path.join(windows_dir, "zorva-launch.exe")),
                   env, False, args.timeout)
        run_perft("zorva-perft.exe (Wine)",
                  wine_loader(args.wine) + [os.path.join(windows_dir, "zorva-perft.exe"), "3"],
                  env, tmp,
                  args.timeout)
    print("archive test passed")


if __name__ == "__main__":
    main()
