#!/usr/bin/env python3
"""Release versions only go up: along the last 40 commits of this checkout's
history (first parents, as main grows) scripts/version.sh must give each
commit a version that dpkg sorts above its parent's, and above every
1.0.0+gHASH version those commits were built with before. A tree without the
history must sort below all of them. Skipped, saying so, in a shallow clone.
"""

import functools
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VERSION_SH = os.path.join(SOURCE, "scripts", "version.sh")
COMMITS = 40


def git(*args):
    return subprocess.run(["git", "-C", SOURCE, *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def version(*args, script=VERSION_SH):
    return subprocess.run(["sh", script, *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def dpkg_lt(a, b):
    return subprocess.run(["dpkg", "--compare-versions", a, "lt", b]).returncode == 0


def dpkg_cmp(a, b):
    return -1 if dpkg_lt(a, b) else 1 if dpkg_lt(b, a) else 0


def main():
    if git("rev-parse", "--is-shallow-repository") == "true":
        print(f"SKIP: {SOURCE} is a shallow clone: its history is not there to number")
        return 0
    commits = git("rev-list", "--first-parent", f"--max-count={COMMITS}", "HEAD").split()
    failures = []
    new = [version(c) for c in commits]  # newest first
    if version() != new[0]:
        failures.append(f"version.sh gives {version()} for HEAD, {new[0]} for {commits[0]}")
    for later, earlier in zip(new, new[1:]):
        if not dpkg_lt(earlier, later):
            failures.append(f"{later} does not sort above its parent's {earlier}")
    old = sorted((f"1.0.0+g{git('rev-parse', '--short=10', c)}" for c in commits),
                 key=functools.cmp_to_key(dpkg_cmp))
    lowest_new = min(new, key=functools.cmp_to_key(dpkg_cmp))
    if not dpkg_lt(old[-1], lowest_new):
        failures.append(f"{lowest_new} does not sort above the old {old[-1]}")

    # A copy of the tree without git: its place in the history is unknown.
    with tempfile.TemporaryDirectory(prefix="zorva-nogit-") as tmp:
        os.mkdir(os.path.join(tmp, "scripts"))
        shutil.copy(VERSION_SH, os.path.join(tmp, "scripts"))
        shutil.copy(os.path.join(SOURCE, "CHANGELOG"), tmp)
        unknown = version(script=os.path.join(tmp, "scripts", "version.sh"))
        if not dpkg_lt(unknown, old[0]) or not dpkg_lt(unknown, lowest_new):
            failures.append(f"a tree without history gets {unknown}, which does not sort "
                            f"below {old[0]} and {lowest_new}")

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print(f"ok   {len(new)} commits: {new[-1]} .. {new[0]}, above {old[-1]}; no history: {unknown}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
