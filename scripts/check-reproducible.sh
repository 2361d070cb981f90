#!/usr/bin/env bash
# Clones one commit (default HEAD) twice, into two unrelated directories, runs
# `make dist` in each and compares what ships byte for byte: every release
# file in dist/ and SHA256SUMS. Exit status 0 when all are identical.
# Uncommitted changes are not in the clones.
#   scripts/check-reproducible.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."

rev=$(git rev-parse --verify "${1:-HEAD}^{commit}")
jobs=${JOBS:-$(nproc)}
start=$(date +%s)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Different depths and name lengths, so that any path that leaks shows.
trees=("$work/a/zorva" "$work/second-checkout/of/the/same/commit")

for tree in "${trees[@]}"; do
  echo "=== $tree: make dist"
  # A full clone: the version counts the commits.
  git clone --quiet --no-checkout "$PWD" "$tree"
  git -C "$tree" checkout --quiet --detach "$rev"
  # Nothing from a calling make or shell decides the version or the time.
  if ! (cd "$tree" && env -u SOURCE_DATE_EPOCH -u ZORVA_VERSION -u MAKEFLAGS -u MAKELEVEL \
          make dist JOBS="$jobs" </dev/null >"$work/$(basename "$tree").log" 2>&1); then
    tail -n 30 "$work/$(basename "$tree").log"
    echo "make dist failed in $tree" >&2
    exit 1
  fi
done

one=${trees[0]}/dist
two=${trees[1]}/dist
if [ "$(ls "$one")" != "$(ls "$two")" ]; then
  echo "DIFFERENT file names:"; diff <(ls "$one") <(ls "$two") || true
  exit 1
fi
status=0
compared=0
for path in "$one"/*; do
  name=$(basename "$path")
  compared=$((compared + 1))
  if cmp -s "$path" "$two/$name"; then
    echo "same      $name ($(stat -c %s "$path") bytes)"
  else
    echo "DIFFERENT $name"
    status=1
  fi
done
[ "$compared" -gt 1 ] || { echo "no release files written" >&2; exit 1; }
elapsed=$(( $(date +%s) - start ))
[ "$status" -eq 0 ] &&
  echo "reproducible: the $compared release files of $(git rev-parse --short "$rev") identical ($elapsed s)"
exit $status
