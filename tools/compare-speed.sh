#!/usr/bin/env bash
# tools/compare-speed.sh [--win] [--arm64] [--wasm] [--perft] [--runs N] REV
#
# Speed of this checkout (working tree as it is) against commit REV: builds REV in a
# temporary git worktree, runs the benchmark (and with --perft the perft tool) of both
# builds interleaved, checks that their totals agree and prints the CPU times and the
# ratios REV / this (above 1: this checkout is faster), the linux32 and linux64 programs
# (--win adds the Windows one under Wine, --arm64 the ARM one under qemu, emulated: a sanity
# figure only, --wasm the WebAssembly tools under node) in one table. JOBS (default: the
# number of processors) sets the builds' parallelism, the profile training's included.
set -euo pipefail

usage() { echo "usage: tools/compare-speed.sh [--win] [--arm64] [--wasm] [--perft] [--runs N] REV" >&2; exit 2; }

win=0 arm64=0 wasm=0 perft=0 runs=5 rev=""
while [ $# -gt 0 ]; do
  case $1 in
    --win) win=1 ;;
    --arm64) arm64=1 ;;
    --wasm) wasm=1 ;;
    --perft) perft=1 ;;
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift ;;
    -*) usage ;;
    *) [ -z "$rev" ] || usage; rev=$1 ;;
  esac
  shift
done
[ -n "$rev" ] && [[ $runs =~ ^[1-9][0-9]*$ ]] || usage

here=$(git rev-parse --show-toplevel)
commit=$(git -C "$here" rev-parse --verify "$rev^{commit}")
tmp=$(mktemp -d)
wineserver=""

cleanup() {
  [ -z "$wineserver" ] || WINEPREFIX=$tmp/wineprefix "$wineserver" -k 2>/dev/null || true
  git -C "$here" worktree remove --force "$tmp/src" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

presets=(linux32 linux64)
[ $win -eq 0 ] || presets+=(win64)
[ $arm64 -eq 0 ] || presets+=(arm64)
[ $wasm -eq 0 ] || presets+=(wasm)

# The profile training inside a build reads its parallelism from the environment.
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc)}
build() {  # build SOURCE_DIR PRESET
  (cd "$1" && cmake --preset "$2" >/dev/null &&
   cmake --build "build/$2" --target zorva-bench zorva-perft >/dev/null) ||
    { echo "compare-speed: build of $1 ($2) failed" >&2; exit 1; }
}

echo "building $rev ($commit) and this checkout ..."
git -C "$here" worktree add --detach --quiet "$tmp/src" "$commit"
for p in "${presets[@]}"; do
  build "$tmp/src" "$p"
  build "$here" "$p"
done

if [ $win -eq 1 ]; then
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree=;mshtml=" WINEPREFIX=$tmp/wineprefix
  unset DISPLAY WAYLAND_DISPLAY
  "$wine" wineboot -i >/dev/null 2>&1
  "$wineserver" -w
  "$wineserver" -p  # one server for every run: none of them pays for its start
fi

# run PRESET SIDE OUT ARGS...: runs one tool, writes its output to OUT, prints user+sys seconds.
run() {
  local preset=$1 side=$2 out=$3; shift 3
  local dir tool=$1; shift
  if [ "$side" = base ]; then dir=$tmp/src/build/$preset; else dir=$here/build/$preset; fi
  local cmd=("$dir/$tool")
  case $preset in
    win64) cmd=("$wine" "$dir/$tool.exe") ;;
    arm64) cmd=(qemu-aarch64-static "$dir/$tool") ;;
    wasm) cmd=(node --no-experimental-fetch "$dir/$tool.js") ;;
  esac
  local TIMEFORMAT='%3U %3S' times
  # The benchmark leaves a scratch file in its working directory: give it the temp dir.
  times=$( { time (cd "$tmp" && "${cmd[@]}" "$@" >"$out" 2>/dev/null) ; } 2>&1 ) ||
    { echo "compare-speed: $tool ($preset, $side) failed" >&2; exit 1; }
  awk '{ printf "%.3f\n", $1 + $2 }' <<<"$times"
}

# Totals only: the times and rates differ from run to run.
totals() { tr -d '\r' <"$1" | sed -E '/^(Time|Nodes per second|Moves made per second):/d; s/ +[0-9.]+ s$//'; }

# stats FILE: min and median of one number per line.
stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[1], m }'; }

jobs=("bench|zorva-bench")
if [ $perft -eq 1 ]; then
  jobs+=("perft start 6|zorva-perft 6"
         "perft kiwipete 5|zorva-perft 5 r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")
fi

printf '\n%-28s %8s %8s   %8s %8s   %6s %6s\n' "$runs runs, CPU seconds" "REV min" "median" "this min" "median" "min" "median"
for p in "${presets[@]}"; do
  for job in "${jobs[@]}"; do
    name=${job%%|*}
    read -r -a cmd <<<"${job#*|}"
    : >"$tmp/base.t"; : >"$tmp/this.t"
    for ((i = 1; i <= runs; i++)); do
      # Alternate which build goes first, so neither always runs on a warmer machine.
      if ((i % 2)); then order="base this"; else order="this base"; fi
      for side in $order; do run "$p" "$side" "$tmp/$side.out" "${cmd[@]}" >>"$tmp/$side.t"; done
      if ! diff <(totals "$tmp/base.out") <(totals "$tmp/this.out") >"$tmp/diff"; then
        echo "compare-speed: $name ($p): totals differ (< $rev, > this checkout):" >&2
        cat "$tmp/diff" >&2
        exit 1
      fi
    done
    read -r bmin bmed < <(stats "$tmp/base.t")
    read -r tmin tmed < <(stats "$tmp/this.t")
    awk -v n="$name ($p)" -v a="$bmin" -v b="$bmed" -v c="$tmin" -v d="$tmed" 'BEGIN {
      printf "%-28s %8.3f %8.3f   %8.3f %8.3f   %5.2fx %5.2fx\n", n, a, b, c, d, a / c, b / d }'
  done
done
echo "totals agree; ratios are REV time / this checkout's time (min: best runs, median: median runs)"
