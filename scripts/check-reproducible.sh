#!/usr/bin/env bash
# Builds one commit (default HEAD) twice, in two unrelated directories, with
# the linux32, linux64, arm64 and win64 presets, and compares the shipped programs
# byte for byte. Exit status 0 when every program is identical.
#   scripts/check-reproducible.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

rev=${1:-HEAD}
presets=(linux32 linux64 arm64 win64)
programs=(zorva zorva64 zorva-arm64 zorva-perft zorva-bench zorva64.exe zorva-perft.exe zorva-bench.exe
          zorva-launch.exe)
jobs=${JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs  # the profile training's too

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Different depths and name lengths, so that any path that leaks shows.
trees=("$work/a/zorva" "$work/second-checkout/of/the/same/commit")

for tree in "${trees[@]}"; do
  mkdir -p "$tree"
  git archive "$rev" | tar -x -C "$tree"
  for p in "${presets[@]}"; do
    echo "=== $tree: $p"
    (cd "$tree" && cmake --preset "$p" -DZORVA_UNIT_TESTS=OFF >/dev/null &&
       cmake --build "build/$p" -j"$jobs" >/dev/null)
  done
done

status=0
compared=0
for p in "${presets[@]}"; do
  for prog in "${programs[@]}"; do
    one="${trees[0]}/build/$p/$prog"
    two="${trees[1]}/build/$p/$prog"
    [ -f "$one" ] || continue
    compared=$((compared + 1))
    if cmp -s "$one" "$two"; then
      echo "same      $p/$prog"
    else
      echo "DIFFERENT $p/$prog"
      status=1
    fi
  done
done
[ "$compared" -gt 0 ] || { echo "no programs built" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "reproducible: $compared programs of $(git rev-parse --short "$rev") identical"
exit $status
