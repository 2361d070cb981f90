#!/bin/sh
# The release's version and time, the one place every package, the changelog
# and the build take them from.
#   scripts/version.sh [REV]         1.0.N+gHASH: N commits in the history up to
#                                    REV (default HEAD), HASH its first 10 hex digits
#   scripts/version.sh --time [REV]  the commit's time in seconds since 1970, for
#                                    SOURCE_DATE_EPOCH
# N only grows along the history (a merge counts every commit it brings in), so
# apt and npm see each later build as newer, and every one sorts above the
# 1.0.0+gHASH builds made before this scheme. Where the history is not there
# (a shallow clone, a `git archive` export, a copied tree) the place in it is
# unknown: 0.0.0+gHASH (or 0.0.0+unknown), lower than any numbered build, so
# such a build never replaces one as an upgrade. The time falls back to the
# export's commit time, then to the date of the CHANGELOG's first entry.
set -eu

mode=version
if [ "${1:-}" = --time ]; then mode=time; shift; fi
case ${1:-} in -*) echo "usage: scripts/version.sh [--time] [REV]" >&2; exit 2 ;; esac
rev=${1:-HEAD}

series=1.0
root=$(cd "$(dirname "$0")/.." && pwd -P)

# git archive writes the commit and its time in here (.gitattributes: export-subst).
archived_commit='$Format:%H$'
archived_time='$Format:%ct$'

in_git() {
  top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) || return 1
  [ "$(cd "$top" && pwd -P)" = "$root" ]
}

if in_git; then
  commit=$(git -C "$root" rev-parse --short=10 "$rev^{commit}")
  time=$(git -C "$root" log -1 --format=%ct "$commit")
  if [ "$(git -C "$root" rev-parse --is-shallow-repository)" = false ]; then
    version=$series.$(git -C "$root" rev-list --count "$commit")+g$commit
  else
    version=0.0.0+g$commit
  fi
else
  case $archived_commit in
    '$'*) version=0.0.0+unknown
          time=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$root/CHANGELOG" | head -n 1)" +%s) ;;
    *) version=0.0.0+g$(printf %.10s "$archived_commit")
       time=$archived_time ;;
  esac
fi

if [ $mode = time ]; then echo "$time"; else echo "$version"; fi
