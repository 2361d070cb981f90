#!/usr/bin/env python3
"""Writes the release files of the built trees into DIST.

    packaging/pack.py --dist DIST [--build BUILD]

zorva-VERSION-linux.tar.gz (linux32, linux64, arm64 trees),
zorva-VERSION-windows.zip (win64) and one Debian package per Linux tree:
zorva_VERSION_i386.deb (zorva), zorva_VERSION_amd64.deb (zorva64),
zorva_VERSION_arm64.deb (zorva-arm64). The trees' install components
(cmake/install.cmake) go, stripped, into a scratch folder and are packed in
name order, owned by root, with fixed modes and SOURCE_DATE_EPOCH for every
time, so the same trees give the same bytes wherever they lie. VERSION and the
time are ZORVA_VERSION and SOURCE_DATE_EPOCH, else scripts/version.sh's.
"""

import argparse
import gzip
import hashlib
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import textwrap
import time
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Debian architecture -> the tree its package comes from.
DEB_TREES = {"i386": "linux32", "amd64": "linux64", "arm64": "arm64"}
PLATFORMS = {"i386": "32-bit x86", "amd64": "x86-64", "arm64": "64-bit ARM"}
MAINTAINER = "Zorva developers <zorva@zorva.invalid>"  # no project mail host: .invalid says so
DESCRIPTION = ("Zorva is a single-threaded chess engine for chess GUIs and match runners, "
               "which talk to it with the UCI protocol. This package has {program}, the "
               "program for {platform} Linux.")


def identity():
    """The release's version and time, one for every file."""
    def ask(*args):
        return subprocess.run(["sh", os.path.join(SOURCE, "scripts", "version.sh"), *args],
                              check=True, capture_output=True, text=True).stdout.strip()
    version = os.environ.get("ZORVA_VERSION") or ask()
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or ask("--time"))
    return version, epoch


def install(build, tree, component, prefix, epoch):
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))  # strip stamps PE headers with it
    subprocess.run(["cmake", "--install", os.path.join(build, tree), "--component", component,
                    "--prefix", prefix, "--strip"], check=True, env=env, stdout=subprocess.DEVNULL)


def files_under(root):
    found = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        found += [os.path.relpath(os.path.join(folder, n), root) for n in sorted(names)]
    return sorted(found)


def is_program(path):
    return os.stat(path).st_mode & 0o111 != 0


def gzipped(data):
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as z:
        z.write(data)
    return out.getvalue()


def linked_sources(build, tree):
    """[(source package, version)] of the static libraries the tree's programs take in."""
    with open(os.path.join(build, tree, "deb", "linked-libraries")) as f:
        libraries = [line.strip() for line in f if line.strip()]
    sources = set()
    for library in libraries:
        owner = subprocess.run(["dpkg-query", "-S", library], check=True, capture_output=True,
                               text=True).stdout.splitlines()[0].split(": ", 1)[0]
        fields = subprocess.run(["dpkg-query", "-W", "-f", "${source:Package} ${source:Version}",
                                 owner], check=True, capture_output=True, text=True).stdout
        sources.add(tuple(fields.split()))
    return sorted(sources)


def source_list(sources):
    return " and ".join(f"{name} {version}" for name, version in sources)


def write_tar_gz(root, top, out, epoch):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for rel in files_under(root):
            path = os.path.join(root, rel)
            info = tarfile.TarInfo(f"{top}/{rel}")
            info.size = os.path.getsize(path)
            info.mtime = epoch
            info.mode = 0o755 if is_program(path) else 0o644
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            with open(path, "rb") as f:
                tar.addfile(info, f)
    with open(out, "wb") as f:
        f.write(gzipped(raw.getvalue()))


def write_zip(root, top, out, epoch):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for rel in files_under(root):
            path = os.path.join(root, rel)
            info = zipfile.ZipInfo(f"{top}/{rel}", date_time=time.gmtime(epoch)[:6])
            info.create_system = 3
            info.external_attr = (0o100755 if is_program(path) else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read())


def linux_archive(build, dist, version, epoch, work):
    """The three Linux programs, the tools, the texts, LGPL-2.1.txt and LIBRARIES.txt."""
    top = f"zorva-{version}-linux"
    root = os.path.join(work, top)
    rows = []
    for tree, components in (("linux32", ("dist-engine", "dist-extras")),
                             ("linux64", ("dist-engine",)), ("arm64", ("dist-engine",))):
        before = set(files_under(root)) if os.path.isdir(root) else set()
        for component in components:
            install(build, tree, component, root, epoch)
        programs = [n for n in sorted(set(files_under(root)) - before)
                    if is_program(os.path.join(root, n))]
        arch = next(a for a, t in DEB_TREES.items() if t == tree)
        rows.append((f"{', '.join(programs)} ({PLATFORMS[arch]})", linked_sources(build, tree)))
    width = max(len(label) for label, _ in rows) + 1
    table = "\n".join(f"  {label + ':':<{width}} {source_list(s)}" for label, s in rows)
    example = rows[0][1][-1]
    notice = f"""\
The Linux programs are linked statically with the GNU C Library (LGPL-2.1-or-later,
its text in LGPL-2.1.txt) and with GCC's libstdc++ and runtime libraries
(GPL-3.0-or-later with the GCC Runtime Library Exception, COPYING). They were built
on Debian; the corresponding sources of those libraries are in these Debian source
packages:

{table}

Get one with `apt-get source {example[0]}={example[1]}` (with a deb-src line for its
release) or from https://snapshot.debian.org/package/{example[0]}/.
"""
    with open(os.path.join(root, "LIBRARIES.txt"), "w") as f:
        f.write(notice)
    out = os.path.join(dist, top + ".tar.gz")
    write_tar_gz(root, top, out, epoch)
    return out


def windows_archive(build, dist, version, epoch, work):
    top = f"zorva-{version}-windows"
    root = os.path.join(work, top)
    for component in ("dist-engine", "dist-extras"):
        install(build, "win64", component, root, epoch)
    out = os.path.join(dist, top + ".zip")
    write_zip(root, top, out, epoch)
    return out


def field_text(text):
    """A control or copyright field's continuation lines."""
    lines = []
    for paragraph in text.split("\n\n"):
        lines += [" " + line for line in textwrap.wrap(paragraph, 72, break_on_hyphens=False)] + [" ."]
    return "\n".join(lines[:-1])


def debian_package(build, dist, arch, version, epoch, work):
    tree = DEB_TREES[arch]
    root = os.path.join(work, f"deb-{arch}")
    install(build, tree, "deb", os.path.join(root, "usr"), epoch)
    programs = os.listdir(os.path.join(root, "usr", "games"))
    if len(programs) != 1:
        sys.exit(f"pack.py: {tree} installs {programs} in /usr/games, expected one program")
    program = programs[0]
    sources = linked_sources(build, tree)
    doc = os.path.join(root, "usr", "share", "doc", "zorva")

    linked = (f"{program} is linked statically with the GNU C Library (LGPL-2.1+; on Debian "
              "systems its text is in /usr/share/common-licenses/LGPL-2.1) and with GCC's "
              "libstdc++ and runtime (GPL-3+ with the GCC Runtime Library Exception). Their "
              f"corresponding sources are in Debian's source packages {source_list(sources)}, "
              "as the Built-Using field records: apt-get source "
              + " ".join(f"{n}={v}" for n, v in sources)
              + ", or https://snapshot.debian.org/.")
    with open(os.path.join(SOURCE, "packaging", "deb", "copyright.in")) as f:
        copyright_text = f.read().replace(" @LINKED@", "\n" + field_text(linked))
    with open(os.path.join(doc, "copyright"), "w") as f:
        f.write(copyright_text)
    # The changelog's first entry is this build: it carries the package's version.
    with open(os.path.join(SOURCE, "CHANGELOG"), "rb") as f:
        changelog = re.sub(rb"^zorva \([^)]*\)", f"zorva ({version})".encode(), f.read(), count=1)
    with open(os.path.join(doc, "changelog.gz"), "wb") as f:
        f.write(gzipped(changelog))

    files = files_under(root)
    for folder, dirs, names in os.walk(root):
        os.chmod(folder, 0o755)
        for name in names:
            path = os.path.join(folder, name)
            os.chmod(path, 0o755 if folder.endswith("/usr/games") else 0o644)
    size = sum(-(-os.path.getsize(os.path.join(root, n)) // 1024) for n in files)
    size += sum(len(dirs) for _, dirs, _ in os.walk(root))
    control_dir = os.path.join(root, "DEBIAN")
    os.mkdir(control_dir)
    with open(os.path.join(control_dir, "md5sums"), "w") as f:
        for name in files:
            with open(os.path.join(root, name), "rb") as g:
                f.write(f"{hashlib.md5(g.read()).hexdigest()}  {name}\n")
    control = f"""\
Package: zorva
Version: {version}
Architecture: {arch}
Maintainer: {MAINTAINER}
Installed-Size: {size}
Section: games
Priority: optional
Suggests: polyglot, xboard
Built-Using: {", ".join(f"{n} (= {v})" for n, v in sources)}
Description: UCI chess engine
{field_text(DESCRIPTION.format(program=program, platform=PLATFORMS[arch]))}
"""
    with open(os.path.join(control_dir, "control"), "w") as f:
        f.write(control)
    for path in (control_dir, *(os.path.join(control_dir, n) for n in os.listdir(control_dir))):
        os.chmod(path, 0o755 if path == control_dir else 0o644)
    for folder, dirs, names in os.walk(root):
        for name in dirs + names:
            os.utime(os.path.join(folder, name), (epoch, epoch), follow_symlinks=False)
    out = os.path.join(dist, f"zorva_{version}_{arch}.deb")
    # One compressor thread: the output then does not depend on the machine's processors.
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--threads-max=1", "--build",
                    root, out], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--dist", required=True)
    p.add_argument("--build", default=os.path.join(SOURCE, "build"))
    args = p.parse_args()
    version, epoch = identity()
    os.makedirs(args.dist, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zorva-pack-") as work:
        os.umask(0o022)
        written = [linux_archive(args.build, args.dist, version, epoch, work),
                   windows_archive(args.build, args.dist, version, epoch, work)]
        written += [debian_package(args.build, args.dist, arch, version, epoch, work)
                    for arch in DEB_TREES]
    for path in written:
        print(path)


if __name__ == "__main__":
    main()
