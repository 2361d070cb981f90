#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is
# missing. Quiet when everything is there. Never reads standard input.
set -euo pipefail

missing=()

have() { command -v "$1" >/dev/null 2>&1; }

# 32-bit x86 builds: the compiler alone is not enough, the multilib runtime
# must be there too, so try the real thing.
m32_works() {
  have g++ || return 1
  local dir
  dir=$(mktemp -d)
  printf '#include <string>\nint main() { return std::string("ok").size() == 2 ? 0 : 1; }\n' \
    >"$dir/probe.cpp"
  local ok=1
  if g++ -m32 -o "$dir/probe" "$dir/probe.cpp" >/dev/null 2>&1 && "$dir/probe"; then ok=0; fi
  rm -rf "$dir"
  return $ok
}

# The fuzz build: clang with its libFuzzer and sanitizer runtimes (a separate package).
fuzzer_works() {
  have clang++ || return 1
  local dir
  dir=$(mktemp -d)
  printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
    >"$dir/probe.cpp"
  local ok=1
  if clang++ -fsanitize=fuzzer,address,undefined -o "$dir/probe" "$dir/probe.cpp" >/dev/null 2>&1; then ok=0; fi
  rm -rf "$dir"
  return $ok
}

m32_works || missing+=(g++-multilib)
fuzzer_works || missing+=(clang libclang-rt-dev)
have x86_64-w64-mingw32-g++ || missing+=(g++-mingw-w64-x86-64)
have wine || missing+=(wine)
[ -x /usr/lib/wine/wine64 ] || have wine64 || missing+=(wine64)
have cmake && have ctest || missing+=(cmake)
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=(googletest)
have python3 || missing+=(python3)
# The game test's independent rules source and opponent (installed in /usr/games).
have stockfish || [ -x /usr/games/stockfish ] || missing+=(stockfish)

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: missing packages: ${missing[*]}" >&2
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: not root; run this and try again:" >&2
  echo "  sudo sh -c 'DEBIAN_FRONTEND=noninteractive apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}'" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update </dev/null
apt-get install -y "${missing[@]}" </dev/null
echo "install-deps: installed ${missing[*]}"
