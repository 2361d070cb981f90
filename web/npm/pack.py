#!/usr/bin/env python3
"""Packs the npm package: OUT/zorva-VERSION.tgz from the site's engine folder (the
builds, their loaders, worker, client and the notices of what is compiled into them, as
the web zip has them) and web/npm, by npm pack; VERSION is --version, else ZORVA_VERSION, else scripts/version.sh's, as
for every release file. Modes are set here, times by npm pack: the same files give
the same bytes.

  pack.py SITE_ENGINE_DIR SOURCE_DIR OUT [--version V]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

NPM = os.path.dirname(os.path.abspath(__file__))
# Package path: source, relative to the site's engine folder, web/npm or the sources.
FILES = {
    **{f"engine/{name}": ("engine", name) for name in
       ("client.js", "worker.js", "zorva.js", "zorva.wasm", "zorva-async.js", "zorva-async.wasm",
        "EMSCRIPTEN-COPYING.txt", "MUSL-COPYRIGHT.txt")},
    "engine/uci-worker.js": ("npm", "uci-worker.js"),
    "engine/client.d.ts": ("npm", "client.d.ts"),
    "bin/zorva.mjs": ("npm", "zorva.mjs"),
    "bin/node-engine.mjs": ("npm", "node-engine.mjs"),
    "README.md": ("npm", "README.md"),
    "COPYING": ("source", "COPYING"),
}
EXECUTABLE = {"bin/zorva.mjs"}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("engine_dir")
    ap.add_argument("source_dir")
    ap.add_argument("out")
    ap.add_argument("--version")
    args = ap.parse_args()
    version = args.version or os.environ.get("ZORVA_VERSION") or subprocess.run(
        ["sh", os.path.join(args.source_dir, "scripts", "version.sh")],
        check=True, capture_output=True, text=True).stdout.strip()
    roots = {"engine": args.engine_dir, "npm": NPM, "source": args.source_dir}
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zorva-npm-") as tmp:
        stage = os.path.join(tmp, "package")
        for name, (root, path) in sorted(FILES.items()):
            target = os.path.join(stage, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(roots[root], path), target)
            os.chmod(target, 0o755 if name in EXECUTABLE else 0o644)
        with open(os.path.join(NPM, "package.in.json")) as f:
            package = json.load(f)
        package["version"] = version
        with open(os.path.join(stage, "package.json"), "w") as f:
            json.dump(package, f, indent=2)
            f.write("\n")
        # Nothing from the user's npm setup: its own cache, no scripts, no registry.
        result = subprocess.run(
            ["npm", "pack", "--json", "--ignore-scripts", "--offline", "--cache", os.path.join(tmp, "cache"),
             "--pack-destination", os.path.abspath(args.out)],
            cwd=stage, check=True, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    print(os.path.join(args.out, json.loads(result.stdout)[0]["filename"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
