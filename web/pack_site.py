#!/usr/bin/env python3
"""Packs the built site into DIST/zorva-VERSION-web.zip, with the version and
time of the other release files: ZORVA_VERSION and SOURCE_DATE_EPOCH (the
Makefile exports them), else scripts/version.sh's. Fixed order, times and
modes: the same site gives the same bytes. The project's README.md and
COPYING go beside the page."""
import os
import subprocess
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: pack_site.py SITE SOURCE_DIR DIST')
    site, source, dist = sys.argv[1:]
    def ask(*args):
        return subprocess.run(['sh', os.path.join(source, 'scripts', 'version.sh'), *args],
                              check=True, capture_output=True, text=True).stdout.strip()
    version = os.environ.get('ZORVA_VERSION') or ask()
    stamp = time.gmtime(int(os.environ.get('SOURCE_DATE_EPOCH') or ask('--time')))[:6]
    top = f'zorva-{version}-web'
    files = []
    for folder, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            files.append((os.path.relpath(path, site).replace(os.sep, '/'), path))
    files += [(name, os.path.join(source, name)) for name in ('README.md', 'COPYING')]
    out = os.path.join(dist, top + '.zip')
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, path in sorted(files):
            info = zipfile.ZipInfo(f'{top}/{name}', date_time=stamp)
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, 'rb') as f:
                z.writestr(info, f.read())
    print(out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
