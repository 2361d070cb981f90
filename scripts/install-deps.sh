#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is
# missing. Quiet when everything is there. Never reads standard input.
set -euo pipefail

missing=()

have() { command -v "$1" >/dev/null 2>&1; }

# builds RUN COMPILER SOURCE FLAGS...: compiles and links SOURCE with the flags, and with
# RUN=1 also runs it. The compiler alone is not enough: the runtime libraries for those flags
# (32-bit, static, the fuzzer and sanitizers) must be there too, so try the real thing.
builds() {
  local run=$1 cxx=$2 source=$3
  shift 3
  have "$cxx" || return 1
  local dir ok=1
  dir=$(mktemp -d)
  printf '%s\n' "$source" >"$dir/probe.cpp"
  if "$cxx" "$@" -o "$dir/probe" "$dir/probe.cpp" >/dev/null 2>&1 && { [ "$run" = 0 ] || "$dir/probe"; }; then ok=0; fi
  rm -rf "$dir"
  return $ok
}

gxx_works() {
  builds 1 g++ '#include <string>
int main() { return std::string("ok").size() == 2 ? 0 : 1; }' "$@"
}

# The fuzz build: clang with its libFuzzer and sanitizer runtimes (a separate package).
fuzzer_works() {
  builds 0 clang++ '#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' -fsanitize=fuzzer,address,undefined
}

# The arm64 build: clang with Debian's arm64 cross libraries and binutils (g++-aarch64-linux-gnu
# would remove g++-multilib), run under qemu.
arm64_works() {
  builds 0 clang++ '#include <string>
int main() { return std::string("ok").size() == 2 ? 0 : 1; }' --target=aarch64-linux-gnu -O2 -fPIE -static-pie -flto
}

{ gxx_works -m32 && gxx_works -m32 -static; } || missing+=(g++-multilib)
gxx_works -static || missing+=(g++)
fuzzer_works || missing+=(clang libclang-rt-dev)
arm64_works || missing+=(clang binutils-aarch64-linux-gnu libstdc++-12-dev-arm64-cross)
have qemu-aarch64-static || missing+=(qemu-user-static)
have x86_64-w64-mingw32-g++ || missing+=(g++-mingw-w64-x86-64)
have wine || missing+=(wine)
[ -x /usr/lib/wine/wine64 ] || have wine64 || missing+=(wine64)
have cmake && have ctest || missing+=(cmake)
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=(googletest)
have python3 || missing+=(python3)
# The game test's independent rules source and opponent (installed in /usr/games).
have stockfish || [ -x /usr/games/stockfish ] || missing+=(stockfish)
# The xboard-to-UCI adapter the adapter test drives (also in /usr/games).
have polyglot || [ -x /usr/games/polyglot ] || missing+=(polyglot)
# The browser tests: Debian's chromium, driven by the playwright-core in web/.
[ -x /usr/lib/chromium/chromium ] || missing+=(chromium)
have npm || missing+=(npm)
# The npm package's test compiles a use of its TypeScript declarations.
have tsc || missing+=(node-typescript)
# The archive test checks the .deb with it.
have lintian || missing+=(lintian)
# The browser engine's compiler (it brings Debian's node if the machine has none).
have em++ || missing+=(emscripten)

# The page's npm packages, as web/package-lock.json pins them; again only when
# the lock file changed since the last install.
web_modules() {
  local web
  web="$(dirname "$0")/../web"
  cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json" && return 0
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error </dev/null) &&
    cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
}

if [ ${#missing[@]} -eq 0 ]; then
  web_modules
  exit 0
fi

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
web_modules
