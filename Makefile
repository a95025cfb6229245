# Entry points: `make play` plays the game, `make test` runs every test.
# The work itself is in CMakePresets.json (build/<preset>) and scripts/.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST_FLAGS = --output-on-failure -j$(JOBS) --timeout 300

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all play demo build test test-ci test-asan bench fuzz deps clean models sounds tidy format \
        format-check

all: build

deps:
	@scripts/install-deps --check >/dev/null || scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS)

# The window when there is a display and the binary has the desktop front end; otherwise
# (or when `garrison play` exits 3: no window could be opened) the headless demo.
play: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS) --target garrison
	@if { [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; } && \
	    grep -qx ON build/dev/desktop-enabled 2>/dev/null; then \
	    build/dev/garrison play; status=$$?; \
	    if [ $$status -eq 3 ]; then build/dev/garrison demo; else exit $$status; fi; \
	else \
	    build/dev/garrison demo; \
	fi

demo: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS) --target garrison
	build/dev/garrison demo

# Both configurations run even when the first fails, so one run shows every failure.
test: deps
	@status=0; \
	$(MAKE) --no-print-directory test-ci || status=1; \
	$(MAKE) --no-print-directory test-asan || status=1; \
	if [ $$status -ne 0 ]; then echo "make test: FAILED"; else echo "make test: all passed"; fi; \
	exit $$status

test-ci:
	cmake --preset ci
	cmake --build --preset ci -j$(JOBS)
	cd build/ci && ctest $(CTEST_FLAGS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j$(JOBS)
	cd build/asan && $(SANITIZER_ENV) ctest $(CTEST_FLAGS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS)
	@if [ -x build/release/garrison_bench ]; then \
	    build/release/garrison_bench; \
	else \
	    echo "make bench: no benchmarks under bench/"; \
	fi

# Regenerates the committed models under content/models/ (commit what changes).
models: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS) --target modelgen
	rm -rf content/models
	build/dev/modelgen content/models

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j$(JOBS)
	scripts/fuzz build/fuzz $(FUZZ_SECONDS)

# clang-tidy with the tree's .clang-tidy over every source of ours; any finding fails it. The
# tidy preset only configures (compile_commands.json for clang, no precompiled headers); it is
# never built.
tidy: deps
	cmake --preset tidy >/dev/null
	scripts/tidy build/tidy -j$(JOBS)

# Rewrites every source of ours to the tree's .clang-format; format-check only reports.
format: deps
	scripts/check-format --fix

format-check: deps
	scripts/check-format

# Regenerates the committed clips under content/sounds/ (commit what changes).
sounds: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS) --target soundgen
	rm -rf content/sounds
	build/dev/soundgen content/sounds

clean:
	rm -rf build
