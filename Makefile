# Thin wrapper over the CMake presets (CMakePresets.json).
PRESETS := linux32 linux64 arm64 sanitize win64 fuzz wasm
# Release packages: make dist writes them here.
DIST_DIR ?= dist
# Parallel jobs of the builds and of each preset's test run: every processor
# unless JOBS=N says otherwise. Exported for the tools the builds start.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export JOBS
# The release's version and time (scripts/version.sh), the same for every file
# the release steps write; SOURCE_DATE_EPOCH set outside wins.
ZORVA_VERSION := $(shell sh scripts/version.sh)
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell sh scripts/version.sh --time)
endif
export ZORVA_VERSION SOURCE_DATE_EPOCH

.PHONY: build test run serve fuzz deps clean dist package test-dist $(PRESETS:%=configure-%) $(PRESETS:%=build-%) $(PRESETS:%=test-%)

build: $(PRESETS:%=build-%)

# The page's npm packages, which the wasm build lays out: installed by
# scripts/install-deps.sh, again whenever the lock file changes.
web/node_modules/.installed-lock.json: web/package-lock.json
	bash scripts/install-deps.sh
	@touch $@

configure-wasm: web/node_modules/.installed-lock.json

$(PRESETS:%=configure-%): configure-%:
	cmake --preset $*

$(PRESETS:%=build-%): build-%: configure-%
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --build build/$* -j$(JOBS)

deps:
	bash scripts/install-deps.sh

# Every suite runs even when an earlier one fails; the exit status reports
# any failure. The suites that time things (games, adapter, the transcripts'
# time limits) run only after every build, never beside one. The presets'
# tests share one ctest pool (build/CTestTestfile.cmake lists the trees), so
# that a preset's long or serial tests (Wine's run one at a time) leave no
# processor idle while the other presets' tests wait.
test: deps
	@$(MAKE) --no-print-directory build
	@echo 'subdirs($(PRESETS))' > build/CTestTestfile.cmake
	@failed=""; \
	echo "=== ctest $(PRESETS)"; \
	ctest --test-dir build --output-on-failure -j$(JOBS) || failed="$$failed ctest"; \
	echo "=== archives"; \
	$(MAKE) --no-print-directory test-dist DIST_DIR=build/dist-test || failed="$$failed archives"; \
	if [ -n "$$failed" ]; then echo "=== FAILED:$$failed"; exit 1; fi; \
	echo "=== all test suites passed ($(PRESETS) archives)"

$(PRESETS:%=test-%): test-%: build-%
	ctest --test-dir build/$* --output-on-failure -j$(JOBS)

run: deps
	@$(MAKE) --no-print-directory build-linux32 build-win64
	@# "quit" ends the engine with status 1: that is a normal end here.
	@build/linux32/zorva || [ $$? -eq 1 ]

# The page and the engine in a browser: build/wasm/site on 127.0.0.1, on
# SERVE_PORT with the cross-origin isolation headers, on SERVE_PLAIN_PORT
# without them (the page then runs the Asyncify build).
SERVE_PORT ?= 8000
SERVE_PLAIN_PORT ?= 8001
serve: deps
	@$(MAKE) --no-print-directory build-wasm
	python3 web/serve.py build/wasm/site --port $(SERVE_PORT) --plain-port $(SERVE_PLAIN_PORT)

# Release packages from the linux32, linux64, arm64, win64 and wasm trees: the
# Linux .tar.gz, the Windows .zip, the i386, amd64 and arm64 .deb, the web .zip,
# the npm package and SHA256SUMS.
dist: deps
	@$(MAKE) --no-print-directory build-linux32 build-linux64 build-arm64 build-win64 build-wasm
	@$(MAKE) --no-print-directory package

# Packs the trees as they are built.
package:
	mkdir -p $(DIST_DIR)
	rm -f $(DIST_DIR)/zorva[-_]* $(DIST_DIR)/SHA256SUMS
	python3 packaging/pack.py --dist $(DIST_DIR)
	python3 web/pack_site.py build/wasm/site . $(DIST_DIR)
	python3 web/npm/pack.py build/wasm/site/engine . $(DIST_DIR)
	cd $(DIST_DIR) && LC_ALL=C sha256sum zorva[-_]* > SHA256SUMS

# Unpacks the packages and runs every engine from them, then packs again to
# compare (make test does this in build/dist-test).
test-dist: package
	python3 tests/dist/test_archives.py --dist $(DIST_DIR) --wineprefix build/win64/wineprefix
	@# Packed again, later, the same trees give the same bytes: every time in them is the
	@# commit's (scripts/check-reproducible.sh checks whole builds in two clones).
	@$(MAKE) --no-print-directory package DIST_DIR=$(DIST_DIR)-again >/dev/null
	diff -r --brief $(DIST_DIR) $(DIST_DIR)-again

# Long fuzzing: FUZZ_SECONDS=N (default 600) each, or FUZZ_RUNS=N / FUZZ_SESSIONS=N;
# FUZZ_SEED picks the random sequences (default: the time). See the README.
fuzz: deps
	@$(MAKE) --no-print-directory build-fuzz build-sanitize
	@bash fuzz/run_long.sh

clean:
	rm -rf build
