#!/usr/bin/env python3
"""The package's TypeScript declarations as a TypeScript user meets them: tsc (Debian's)
compiles uses.mts inside PROJECT, where `zorva` resolves through the package's exports
to engine/client.d.ts. Fails on any error, and on a misuse marked there that compiles."""
import os
import shutil
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: types.py TSC PROJECT")
    tsc, project = sys.argv[1:]
    shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(__file__)), "uses.mts"),
                    os.path.join(project, "uses.mts"))
    run = subprocess.run([tsc, "--noEmit", "--strict", "--target", "es2022", "--module", "node16",
                          "--moduleResolution", "node16", "--lib", "es2022,dom",
                          "uses.mts"], cwd=project, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"FAIL: tsc:\n{run.stdout}{run.stderr}")
    print("ok   the declarations: the uses compile, the misuses do not")
    return 0


if __name__ == "__main__":
    sys.exit(main())
