#!/usr/bin/env python3
"""Release archive test: what `make dist` writes is what a user downloads.

Checks SHA256SUMS against the files and one version in all their names,
unpacks the Linux .tar.gz and the Windows .zip into a temporary directory,
checks what each holds, and runs every engine from there (the ARM one under
qemu), its working directory elsewhere, for uci, isready, a short search and
quit. The Linux programs run in an empty environment and must be static (no
program interpreter); the Windows one runs under Wine through the launcher from
the archive, as a Wine user would start it. Each .deb (i386, amd64, arm64) must
hold its one program, the archive's bytes, with its own manual page, the
version, Suggests and Built-Using fields, a copyright file and a LIBRARIES.txt
in the .tar.gz that name those library sources, and lintian --pedantic must
report nothing but the overrides, each with its reason. The web .zip must hold
the page, both engine builds and the third-party files with their licenses
(the browser tests run the same files from the build tree).
"""

import argparse
import gzip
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

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tests"))
from engine_driver import (Engine, EngineGone, EngineTimeout, add_program_options, handshake,  # noqa: E402
                           run_to_end, wine_command, wine_environment, wine_loader)

TEXTS = {"README.md", "GUI-USERS.txt", "COPYING"}
LINUX_FILES = {"zorva", "zorva64", "zorva-arm64", "zorva-perft", "zorva-bench",
               "LGPL-2.1.txt", "LIBRARIES.txt"} | TEXTS
WINDOWS_FILES = {"zorva64.exe", "zorva-launch.exe", "zorva-perft.exe", "zorva-bench.exe",
                 "MINGW-W64-COPYING.txt"} | TEXTS
# Debian architecture -> the one program its package installs.
DEB_PROGRAMS = {"i386": "zorva", "amd64": "zorva64", "arm64": "zorva-arm64"}
DEB_PROGRAM_NAMES = set(DEB_PROGRAMS.values())
DEB_DOCS = {f"usr/share/doc/zorva/{name}"
            for name in ("README.md.gz", "GUI-USERS.txt", "copyright", "changelog.gz")} | {
    "usr/share/lintian/overrides/zorva"}
DEB_FILES = {arch: {f"usr/games/{program}", f"usr/share/man/man6/{program}.6.gz"} | DEB_DOCS
             for arch, program in DEB_PROGRAMS.items()}
# The web .zip: at least these, and every file its service worker keeps for
# offline use (no more, no fewer) beside the worker itself and the texts.
PAGE_MODULES = ("analysis", "app", "board-view", "clock", "engine", "engine-link", "engine-status", "eval-bar",
                "line", "log", "move-list", "notice", "offline", "play", "promotion", "rules", "score", "sounds",
                "state", "storage", "sw", "uci-text", "url-state", "eval-graph", "pgn", "pgn-panel", "review", "review-math",
                 "review-run")
WEB_FILES = {"README.md", "COPYING", "index.html", "style.css", "manifest.webmanifest", "icon.svg", "icon-180.png",
             "icon-192.png", "icon-512.png"} | {f"{name}.js" for name in PAGE_MODULES} | {
    f"engine/{name}" for name in ("client.js", "worker.js", "zorva.js", "zorva.wasm",
                                  "zorva-async.js", "zorva-async.wasm",
                                  "EMSCRIPTEN-COPYING.txt", "MUSL-COPYRIGHT.txt")} | {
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
    """SHA256SUMS lists every release file (the npm package too, when there is one)."""
    listed = {}
    with open(os.path.join(dist, "SHA256SUMS")) as f:
        for line in f:
            digest, name = line.rstrip("\n").split(maxsplit=1)
            listed[name.lstrip("*")] = digest
    present = {n for n in os.listdir(dist) if n.startswith(("zorva-", "zorva_"))}
    wanted = {os.path.basename(p) for p in packages}
    if set(listed) != present or not wanted <= present:
        fail(f"SHA256SUMS lists {sorted(listed)}, the release files are {sorted(present)}")
    for name in sorted(present):
        with open(os.path.join(dist, name), "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != listed[name]:
                fail(f"SHA256SUMS: wrong digest for {name}")


def check_versions(files):
    """One version in every file name, the one scripts/version.sh gives this tree."""
    patterns = (r"zorva-(.+)-(?:linux\.tar\.gz|windows\.zip|web\.zip)", r"zorva_(.+)_[a-z0-9]+\.deb",
                r"zorva-(.+)\.tgz")
    found = {m.group(1) for name in map(os.path.basename, files)
             for m in [next(filter(None, (re.fullmatch(p, name) for p in patterns)), None)] if m}
    expected = subprocess.run(["sh", os.path.join(SOURCE, "scripts", "version.sh")], check=True,
                              capture_output=True, text=True).stdout.strip()
    if found != {expected}:
        fail(f"release file versions {sorted(found)}, scripts/version.sh gives {expected}")
    return expected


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


def deb_fields(deb):
    text = subprocess.run(["dpkg-deb", "--field", deb], check=True, capture_output=True,
                          text=True).stdout
    return dict(re.findall(r"^([\w-]+): (.*)$", text, re.M))


def flat(text):
    """A control or copyright file's text with its lines joined."""
    return re.sub(r"\s+", " ", text)


def check_deb(deb, arch, version, linux_dir, linux_notice, into):
    """The package's files, fields, notices and manual page, its program against the
    archive's, then lintian at --pedantic."""
    name = os.path.basename(deb)
    program = DEB_PROGRAMS[arch]
    subprocess.run(["dpkg-deb", "-x", deb, into], check=True)
    names = {os.path.relpath(os.path.join(d, f), into)
             for d, _, files in os.walk(into) for f in files}
    if names != DEB_FILES[arch]:
        fail(f"{name} holds {sorted(names)}, expected {sorted(DEB_FILES[arch])}")
    with open(os.path.join(into, "usr/games", program), "rb") as a, \
            open(os.path.join(linux_dir, program), "rb") as b:
        if a.read() != b.read():
            fail(f"{program} in {name} differs from the archive's")

    fields = deb_fields(deb)
    for field, value in (("Version", version), ("Architecture", arch),
                         ("Suggests", "polyglot, xboard")):
        if fields.get(field) != value:
            fail(f"{name}: {field}: {fields.get(field)!r}, expected {value!r}")
    # Static programs record the library sources they took in, as Debian's do.
    built_using = re.findall(r"([a-z0-9][a-z0-9.+-]*) \(= ([^)]+)\)", fields.get("Built-Using", ""))
    if {n for n, _ in built_using} not in ({"glibc", "gcc-12"}, {"cross-toolchain-base", "gcc-12-cross"}):
        fail(f"{name}: Built-Using: {fields.get('Built-Using')!r}")
    doc = os.path.join(into, "usr/share/doc/zorva")
    with open(os.path.join(doc, "copyright")) as f:
        copyright_text = flat(f.read())
    for needed in ["/usr/share/common-licenses/LGPL-2.1", "/usr/share/common-licenses/GPL-3",
                   *(f"{n} {v}" for n, v in built_using)]:
        if needed not in copyright_text:
            fail(f"{name}: copyright does not name {needed}")
        if needed.startswith("/") or needed in flat(linux_notice):
            continue
        fail(f"LIBRARIES.txt in the .tar.gz does not name {needed}, which {program} links")
    with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f:
        if not f.readline().startswith(f"zorva ({version}) "):
            fail(f"{name}: changelog's first entry is not for {version}")
    # Its manual page: dated, with authors, about its own program only.
    with gzip.open(os.path.join(into, f"usr/share/man/man6/{program}.6.gz"), "rt") as f:
        page = f.read()
    if not re.search(r'^\.TH \S+ 6 "\d{4}-\d\d-\d\d"', page, re.M) or ".SH AUTHORS" not in page:
        fail(f"{name}: manual page without a date or an AUTHORS section")
    named = set(re.findall(r"/usr/games/([\w\\-]+)", page)) | set(
        re.findall(r"^\.SH NAME\n(.*?) \\-", page, re.M))
    named = {n.replace("\\-", "-") for n in named}
    if named != {program}:
        fail(f"{name}: its manual page names {sorted(named)}, the package installs {program}")
    # Every override says why.
    with open(os.path.join(into, "usr/share/lintian/overrides/zorva")) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line and not line.startswith("#") and (i == 0 or not lines[i - 1].startswith("#")):
            fail(f"{name}: lintian override without a reason: {line}")
    print(f"ok   {name} contents, fields, notices, manual page")
    lint = subprocess.run(["lintian", "--pedantic", "--info", "--fail-on", "error,warning,info,pedantic",
                           deb], stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if lint.returncode != 0 or lint.stdout.strip():
        fail(f"lintian --pedantic on {name} (status {lint.returncode}):\n"
             f"{lint.stdout}{lint.stderr}")
    print(f"ok   lintian --pedantic {name}")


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
    status, out, _ = run_to_end(command, b"", cwd, env, timeout)
    if b"Nodes searched: 8902" not in out:
        fail(f"{label}: perft 3 gave {out[-200:]!r} (status {status})")
    print(f"ok   {label}: perft 3 = 8902")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--dist", required=True, help="folder with the packages and SHA256SUMS")
    # The launcher is the archive's own.
    add_program_options(p, launcher=False, wineserver=False)
    p.add_argument("--qemu", default=shutil.which("qemu-aarch64-static") or "qemu-aarch64-static",
                   help="runs the ARM program")
    p.add_argument("--timeout", type=float, default=60)
    args = p.parse_args()

    tgz = the_one(args.dist, "-linux.tar.gz")
    zipped = the_one(args.dist, "-windows.zip")
    debs = {arch: the_one(args.dist, f"_{arch}.deb") for arch in DEB_FILES}
    web = the_one(args.dist, "-web.zip")
    npm = the_one(args.dist, ".tgz")
    check_sums(args.dist, [tgz, zipped, *debs.values(), web, npm])
    print("ok   SHA256SUMS")
    # The npm package is tested in the wasm preset (tests/npm); here its version.
    version = check_versions([tgz, zipped, *debs.values(), web, npm])
    print(f"ok   version {version}")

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

        programs = {n for n in LINUX_FILES if n.startswith("zorva")}
        for name in sorted(programs):
            if has_interpreter(os.path.join(linux_dir, name)):
                fail(f"{name} needs a dynamic loader: not statically linked")
        print("ok   Linux programs are static")
        with open(os.path.join(linux_dir, "LIBRARIES.txt")) as f:
            linux_notice = f.read()
        for arch, deb in debs.items():
            check_deb(deb, arch, version, linux_dir, linux_notice, os.path.join(tmp, f"deb-{arch}"))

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
