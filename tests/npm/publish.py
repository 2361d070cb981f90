#!/usr/bin/env python3
"""npm publish --dry-run of the packed tarball (WORK/zorva-*.tgz, from install.py) must
pass, with no registry to reach, and list exactly the files that should ship: the
command executable, nothing else."""
import glob
import json
import os
import subprocess
import sys
import tempfile

SHIPPED = {
    "package.json": 0o644, "README.md": 0o644, "COPYING": 0o644,
    "bin/zorva.mjs": 0o755, "bin/node-engine.mjs": 0o644,
    **{f"engine/{name}": 0o644 for name in (
        "client.js", "client.d.ts", "worker.js", "uci-worker.js",
        "zorva.js", "zorva.wasm", "zorva-async.js", "zorva-async.wasm",
        "EMSCRIPTEN-COPYING.txt", "MUSL-COPYRIGHT.txt")},
}


def fail(text):
    raise SystemExit(f"FAIL: {text}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: publish.py WORK")
    tarballs = glob.glob(os.path.join(sys.argv[1], "zorva-*.tgz"))
    if len(tarballs) != 1:
        fail(f"want one zorva-*.tgz in {sys.argv[1]}, found {tarballs}")
    version = os.path.basename(tarballs[0])[len("zorva-"):-len(".tgz")]
    with tempfile.TemporaryDirectory(prefix="zorva-publish-") as tmp:
        run = subprocess.run(["npm", "publish", "--dry-run", "--json", "--offline", "--cache", tmp,
                              "--registry", "http://127.0.0.1:9/", os.path.abspath(tarballs[0])],
                             cwd=tmp, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        fail(f"npm publish --dry-run: status {run.returncode}\n{run.stderr}")
    report = json.loads(run.stdout)["zorva"]
    if report["id"] != f"zorva@{version}":
        fail(f"publishes {report['id']}, the tarball is {version}")
    files = {f["path"]: f["mode"] for f in report["files"]}
    if files != SHIPPED:
        wrong = sorted(set(files) ^ set(SHIPPED)) or sorted(
            f"{p} mode {oct(m)}" for p, m in files.items() if SHIPPED[p] != m)
        fail(f"publishes other files than it should: {wrong}")
    print(f"ok   npm publish --dry-run: zorva@{version}, {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
