# The two set-up commands: `make play` builds and runs the game, `make test` builds and
# passes the tests. Each installs what it needs first.
JOBS ?= $(shell nproc)
export JOBS
export CTEST_PARALLEL_LEVEL := $(JOBS)
# Wall-clock seconds of the whole fuzz run: a minute in CI, a short look on a developer's
# machine; the targets share it by the cores (scripts/fuzz.sh). FUZZ_SECONDS, when given, is
# the time of each target instead.
FUZZ_BUDGET ?= $(if $(filter true,$(CI)),60,5)
FUZZ_SECONDS ?=
# Debug information of the sanitizer builds (debug, tsan, fuzz): in CI line tables only
# (-g1), which is all a sanitizer's or a test's report names (function, file, line) and
# compiles a fifth faster; elsewhere the full -g a debugger wants.
SANITIZER_DEBUG_INFO ?= $(if $(filter true,$(CI)),-g1,-g)
export SANITIZER_DEBUG_INFO
CONFIGURE_DEBUG = bash -c 'cmake --preset debug -DCMAKE_CXX_FLAGS_DEBUG="$(SANITIZER_DEBUG_INFO)" >/dev/null'
CONFIGURE_TSAN = bash -c 'cmake --preset tsan \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(SANITIZER_DEBUG_INFO) -DNDEBUG" >/dev/null'
# Each step of a target prints when it started and its wall time (scripts/step.sh); `make
# test` ends with the table of them.
STEP = @bash scripts/step.sh $@ --

.PHONY: deps play test build-release build-debug build-tsan tsan tsan-tests bench format-check tidy \
	demo layers fuzz soak soak-sanitizers web web-deps test-web bench-web legibility \
	test-release test-debug legibility-self-test build-play test-steps \
	install uninstall package test-package \
	po check-po

deps:
	$(STEP) bash scripts/install-deps.sh

build-release: deps
	$(STEP) bash -c "cmake --preset release >/dev/null"
	$(STEP) cmake --build --preset release -j $(JOBS)

build-debug: deps
	$(STEP) $(CONFIGURE_DEBUG)
	$(STEP) cmake --build --preset debug -j $(JOBS)

build-tsan: deps
	$(STEP) $(CONFIGURE_TSAN)
	$(STEP) cmake --build --preset tsan -j $(JOBS)

# The browser build into build/web (emscripten's optimizer needs Debian's acorn).
web: deps web-deps
	$(STEP) bash -c "NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null"
	$(STEP) env NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

web-deps: deps
	$(STEP) bash scripts/web-deps.sh

test-web: web build-release
	$(STEP) bash scripts/run-web-tests.sh

bench-web: web
	node bench/web/figures.mjs

# Only what it runs: the game and the headless driver (scripts/play.sh picks one).
play: build-play
	@bash scripts/play.sh

build-play: deps
	$(STEP) bash -c "cmake --preset release >/dev/null"
	$(STEP) cmake --build --preset release -j $(JOBS) --target blockpop blockpop-driver

demo: build-play
	./build/release/blockpop-driver --script scripts/demo.txt

# Every step once, in this order (make runs a prerequisite once however many targets name
# it): the quick checks first, then each build followed by what runs on it. The step times
# are printed at the end, failed or not.
TEST_STEPS := layers format-check check-po legibility-self-test build-release test-release build-debug \
	test-debug web test-web tsan-tests soak soak-sanitizers tidy fuzz test-package
test:
	@rm -f build/steps.log
	@$(MAKE) --no-print-directory test-steps; status=$$?; bash scripts/step.sh --summary; exit $$status

test-steps: $(TEST_STEPS)

legibility-self-test:
	$(STEP) /usr/bin/python3 bench/legibility/legibility.py --self-test

test-release: build-release
	$(STEP) bash scripts/run-tests.sh release

test-debug: build-debug
	$(STEP) bash scripts/run-tests.sh debug

# The fuzz targets (clang, libFuzzer) for FUZZ_BUDGET seconds in all; see scripts/fuzz.sh.
fuzz: deps
	$(STEP) env FUZZ_BUDGET=$(FUZZ_BUDGET) FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD_JOBS=$(JOBS) \
		bash scripts/fuzz.sh

tsan: build-tsan
	$(STEP) bash scripts/run-tests.sh tsan

# The headless suite (where the SDK stand-ins' threads run) under ThreadSanitizer, shared by
# JOBS processes (scripts/tsan-tests.sh): a small addition to `make test`. The bot's searches
# and the whole-game soak runs are left to `make tsan`: they are long under it and reach no
# thread the rest does not.
TSAN_SKIP := Bot*:SoakGames.*
tsan-tests: deps
	$(STEP) $(CONFIGURE_TSAN)
	$(STEP) cmake --build --preset tsan -j $(JOBS) --target bp_tests
	$(STEP) bash scripts/tsan-tests.sh --gtest_filter=-$(TSAN_SKIP)

# Every benchmark, then one table of figures and goals (BENCH_QUICK=1: a fast look).
bench: build-release web
	$(STEP) /usr/bin/python3 bench/table.py --build build/release

# Both scenes played in a window at five sizes, each state's screenshot measured for text
# contrast, caption size and texts on controls.
# In English, every catalogue and the made-up long language (LEGIBILITY_LANGUAGES=en: English
# alone).
LEGIBILITY_LANGUAGES ?= all
legibility: build-release
	@/usr/bin/python3 bench/legibility/legibility.py --self-test
	/usr/bin/python3 bench/legibility/legibility.py --build build/release \
		--languages $(LEGIBILITY_LANGUAGES)

layers: deps
	$(STEP) python3 scripts/check-layers.py --self-test
	$(STEP) python3 scripts/check-layers.py

# Whole games with the bot and chaos, invariants after every frame, shared by SOAK_PROCS
# processes: SOAK_GAMES_PER_CORE for each of JOBS cores, at most 500 (a small machine plays
# fewer, never none; `make soak SOAK_GAMES=10000` is the full run).
SOAK_GAMES_PER_CORE ?= 34
SOAK_GAMES ?= $(shell n=$$(( $(SOAK_GAMES_PER_CORE) * $(JOBS) )); [ $$n -gt 500 ] && n=500; \
	[ $$n -lt 1 ] && n=1; echo $$n)
SOAK_SEED ?= 1
SOAK_CHAOS ?= 2
SOAK_PROCS ?= $(JOBS)
soak: build-release
	$(STEP) ./build/release/blockpop-soak --games $(SOAK_GAMES) --seed $(SOAK_SEED) \
		--chaos $(SOAK_CHAOS) --processes $(SOAK_PROCS)

# A short soak under AddressSanitizer + UndefinedBehaviorSanitizer (the debug build) and one
# under ThreadSanitizer: a few games each at the highest chaos, Classic runs stopped after
# stage 3, one process per game (a long game holds up no other), the two side by side. On fewer than 4 cores the
# two share the games instead of each playing all of them: the odd ones (game 5 is the
# Classic run) under AddressSanitizer, the even ones under ThreadSanitizer, so every game is
# still played under a sanitizer in half the time (SOAK_SANITIZER_SPLIT=yes or empty to
# choose).
SOAK_SANITIZER_GAMES ?= 8
SOAK_SANITIZER_SPLIT ?= $(shell [ $(JOBS) -lt 4 ] && echo yes)
SOAK_SANITIZER_PROCS ?= $(SOAK_SANITIZER_GAMES)
SOAK_SANITIZER_ARGS = --games $(SOAK_SANITIZER_GAMES) --seed $(SOAK_SEED) --chaos 3 --stage-cap 3 \
	--processes $(SOAK_SANITIZER_PROCS)
soak-sanitizers: build-debug
	$(STEP) $(CONFIGURE_TSAN)
	$(STEP) cmake --build --preset tsan -j $(JOBS) --target blockpop-soak
	$(STEP) bash scripts/soak-sanitizers.sh $(if $(SOAK_SANITIZER_SPLIT),--split) \
		$(SOAK_SANITIZER_ARGS)

# The translation template from the sources, merged into every catalogue (po/).
po: deps
	bash scripts/update-po.sh

# Every catalogue complete and valid, the template up to date (also in `make test`).
check-po: deps
	$(STEP) bash scripts/check-po.sh

format-check:
	$(STEP) bash scripts/format.sh --check

tidy: build-release web
	$(STEP) bash scripts/tidy.sh

# The game, its menu entry, icons, metainfo, man page and licence files under PREFIX (the
# developer tools too with TOOLS=1); `make uninstall PREFIX=...` removes what it put there.
PREFIX ?= /usr/local
install: build-release
	cmake --install build/release --prefix $(PREFIX)
	$(if $(TOOLS),cmake --install build/release --prefix $(PREFIX) --component tools)

uninstall:
	@ls build/release/install_manifest*.txt >/dev/null 2>&1 || { echo "nothing installed from build/release"; exit 1; }
	awk 1 build/release/install_manifest*.txt | xargs -d '\n' rm -fv
	rm -f build/release/install_manifest*.txt

# The Debian package, build/release/package/blockpop_<version>_<arch>.deb, checked by lintian.
package: build-release
	rm -f build/release/package/*.deb
	cd build/release && cpack -G DEB >/dev/null
	lintian --fail-on error,warning build/release/package/blockpop_*.deb

# The package installed with apt into a fresh Debian root made for the test, and the game
# run there (see scripts/package-test.sh).
test-package: package
	$(STEP) bash scripts/package-test.sh build/release/package
