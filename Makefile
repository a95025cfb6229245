# Entry points: `make play` plays the game, `make test` runs every test.
# The work itself is in CMakePresets.json (build/<preset>) and scripts/.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST_FLAGS = --output-on-failure -j$(JOBS) --timeout 300

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all play demo build test test-ci test-asan test-web-node test-web web web-node web-serve bench \
        fuzz deps clean models \
        sounds deb install tidy format format-check

# emscripten's JavaScript tools find Debian's acorn here
WEB_ENV = NODE_PATH=/usr/share/nodejs

PREFIX ?= /usr/local
WEB_PORT ?= 8080

all: build

deps:
	@scripts/install-deps --check >/dev/null || scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS)

# `garrison` alone plays: the window when there is a display and the binary has the desktop
# front end, otherwise (or when no window can be opened) the headless demo.
play: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS) --target garrison
	build/dev/garrison

demo: deps
	cmake --preset dev
	cmake --build --preset dev -j$(JOBS) --target garrison
	build/dev/garrison demo

# Both configurations run even when the first fails, so one run shows every failure.
test: deps
	@status=0; \
	$(MAKE) --no-print-directory test-ci || status=1; \
	$(MAKE) --no-print-directory test-asan || status=1; \
	$(MAKE) --no-print-directory test-web-node || status=1; \
	$(MAKE) --no-print-directory test-web || status=1; \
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
	$(MAKE) --no-print-directory web
	node bench/web_page.mjs

# The game in a browser: build/web/ holds the page, garrison.js, garrison.wasm and garrison.data
# (docs/web.md); serve the folder from any static web server.
web: deps
	$(WEB_ENV) cmake --preset web
	$(WEB_ENV) cmake --build --preset web -j$(JOBS) --target garrison_browser web_page

# Serves build/web on http://127.0.0.1:$(WEB_PORT)/ as a static web host would (.wasm as
# application/wasm, gzip), and prints the address.
web-serve: web
	node scripts/web-serve.mjs build/web --port $(WEB_PORT)

# The page in headless Chromium (tests/web, Node's test runner): it loads, real clicks and
# touches play it, the stored profile outlives a reload and a killed browser, a hidden page
# stands still, screenshots in build/web/shots/; and the static server's own tests.
test-web: web
	node --test --test-reporter=spec tests/web/serve.test.mjs tests/web/page.test.mjs

# The same game as a WebAssembly module under Node: build/web/node/garrison takes the native
# binary's arguments (run --headless, check, demo, profile show). One configure (build/web)
# makes both modules from the same compiled game.
web-node: deps
	$(WEB_ENV) cmake --preset web
	$(WEB_ENV) cmake --build --preset web -j$(JOBS) --target garrison

# Every console script through the module under Node, with the native build's answers.
test-web-node: web-node
	cd build/web && ctest $(CTEST_FLAGS)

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

# garrison_<version>_<arch>.deb in this folder, from a release build of the game alone; its
# dependencies are read off the libraries it links (dpkg-shlibdeps).
deb: deps
	cmake --preset package
	cmake --build --preset package -j$(JOBS)
	cd build/package && cpack -G DEB -B "$(CURDIR)/build/package/deb"
	cp build/package/deb/garrison_*.deb .

# Installs as Debian lays out games: PREFIX/games/garrison, PREFIX/share/games/garrison/ and the
# menu entry, icons, AppStream file and man page; DESTDIR stages it elsewhere.
install: deps
	cmake --preset package
	cmake --build --preset package -j$(JOBS)
	cmake --install build/package --prefix "$(PREFIX)"

clean:
	rm -rf build
