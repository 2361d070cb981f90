#!/usr/bin/env python3
"""Packs the built site into DIST/zorva-VERSION-web.zip, VERSION taken from
the Linux archive already in DIST so that all packages of a release carry
the same one. Fixed order, times and modes: the same site gives the same
bytes. The project's README.md and COPYING go beside the page."""
import os
import re
import sys
import zipfile


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: pack_site.py SITE SOURCE_DIR DIST')
    site, source, dist = sys.argv[1:]
    versions = [m.group(1) for n in os.listdir(dist) if (m := re.fullmatch(r'zorva-(.+)-linux\.tar\.gz', n))]
    if len(versions) != 1:
        sys.exit(f'pack_site.py: want one zorva-*-linux.tar.gz in {dist}, found {len(versions)}')
    top = f'zorva-{versions[0]}-web'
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
            info = zipfile.ZipInfo(f'{top}/{name}', date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, 'rb') as f:
                z.writestr(info, f.read())
    print(out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
