# Thin wrapper over the CMake presets (CMakePresets.json).
PRESETS := linux32 sanitize win64 fuzz
JOBS ?= 2

.PHONY: build test run fuzz deps clean $(PRESETS:%=configure-%) $(PRESETS:%=build-%) $(PRESETS:%=test-%)

build: $(PRESETS:%=build-%)

$(PRESETS:%=configure-%): configure-%:
	cmake --preset $*

$(PRESETS:%=build-%): build-%: configure-%
	cmake --build build/$* -j$(JOBS)

deps:
	bash scripts/install-deps.sh

# Every suite runs even when an earlier one fails; the exit status reports
# any failure.
test: deps
	@$(MAKE) --no-print-directory build
	@failed=""; \
	for p in $(PRESETS); do \
	  echo "=== ctest $$p"; \
	  ctest --test-dir build/$$p --output-on-failure -j$(JOBS) || failed="$$failed $$p"; \
	done; \
	if [ -n "$$failed" ]; then echo "=== FAILED:$$failed"; exit 1; fi; \
	echo "=== all test suites passed ($(PRESETS))"

$(PRESETS:%=test-%): test-%: build-%
	ctest --test-dir build/$* --output-on-failure -j$(JOBS)

run: deps
	@$(MAKE) --no-print-directory build-linux32 build-win64
	@# "quit" ends the engine with status 1: that is a normal end here.
	@build/linux32/zorva || [ $$? -eq 1 ]

# Long fuzzing: FUZZ_SECONDS=N (default 600) each, or FUZZ_RUNS=N / FUZZ_SESSIONS=N;
# FUZZ_SEED picks the random sequences (default: the time). See the README.
fuzz: deps
	@$(MAKE) --no-print-directory build-fuzz build-sanitize
	@bash fuzz/run_long.sh

clean:
	rm -rf build
