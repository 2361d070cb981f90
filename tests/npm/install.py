#!/usr/bin/env python3
"""The npm package as a web developer gets it: packs it twice from the build (the two
tarballs must be the same bytes), then installs it into an empty project with npm cut off
from any registry, and checks from node there that the package's names resolve to its
files and that `zorva` is an ES module with createEngine.

  install.py SITE_ENGINE_DIR SOURCE_DIR WORK
WORK/zorva-VERSION.tgz and WORK/project/ are left for the other npm tests.
"""
import glob
import os
import shutil
import subprocess
import sys

NOWHERE = "http://127.0.0.1:9/"
# From the project: every name the README gives, and what createEngine must be.
CHECK = r"""
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
const require = createRequire(process.cwd() + '/package.json');
for (const name of ['zorva', 'zorva/worker', 'zorva/engine/client.js', 'zorva/engine/zorva.wasm',
                    'zorva/engine/zorva-async.wasm', 'zorva/package.json']) {
  const file = fileURLToPath(import.meta.resolve(name));
  if (!fs.existsSync(file)) throw new Error(`${name} resolves to ${file}, which is not there`);
}
const zorva = await import('zorva');
if (typeof zorva.createEngine !== 'function') throw new Error('zorva has no createEngine');
const bin = fs.realpathSync('node_modules/.bin/zorva');
if (bin !== require.resolve('zorva/package.json').replace(/package\.json$/, 'bin/zorva.mjs'))
  throw new Error(`node_modules/.bin/zorva is ${bin}`);
console.log('ok   names resolve; createEngine; the command');
"""


def fail(text):
    raise SystemExit(f"FAIL: {text}")


def npm(args, cwd, cache):
    # No registry, no cache of the user's, nothing from standard input.
    return subprocess.run(["npm", *args, "--offline", "--no-audit", "--no-fund", "--cache", cache,
                           "--registry", NOWHERE], cwd=cwd, check=True, stdin=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: install.py SITE_ENGINE_DIR SOURCE_DIR WORK")
    engine, source, work = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    pack = os.path.join(source, "web", "npm", "pack.py")
    tarballs = []
    for name in ("a", "b"):
        out = subprocess.run([sys.executable, pack, engine, source, os.path.join(work, name)],
                             check=True, capture_output=True, text=True).stdout.strip()
        tarballs.append(out)
    with open(tarballs[0], "rb") as a, open(tarballs[1], "rb") as b:
        if a.read() != b.read():
            fail(f"two packs differ: {tarballs[0]} {tarballs[1]}")
    tarball = os.path.join(work, os.path.basename(tarballs[0]))
    os.replace(tarballs[0], tarball)
    print(f"ok   two packs, same bytes: {os.path.basename(tarball)}")

    project = os.path.join(work, "project")
    os.makedirs(project)
    with open(os.path.join(project, "package.json"), "w") as f:
        f.write('{ "name": "zorva-user", "private": true }\n')
    npm(["install", os.path.abspath(tarball)], project, os.path.join(work, "empty-cache"))
    print("ok   installed with no registry")
    subprocess.run(["node", "--input-type=module", "-e", CHECK], cwd=project, check=True)
    for leftover in glob.glob(os.path.join(work, "[ab]")):
        shutil.rmtree(leftover)
    return 0


if __name__ == "__main__":
    sys.exit(main())
