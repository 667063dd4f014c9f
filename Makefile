# The two set-up commands: `make play` builds and runs the game, `make test` builds and
# passes the tests. Each installs what it needs first.
JOBS ?= $(shell nproc)
export CTEST_PARALLEL_LEVEL := $(JOBS)
# Seconds each fuzz target runs: a minute in CI, a short look on a developer's machine.
FUZZ_SECONDS ?= $(if $(filter true,$(CI)),60,5)

.PHONY: deps play test build-release build-debug build-tsan tsan tsan-tests bench format-check tidy \
	demo layers fuzz soak soak-sanitizers web web-deps test-web bench-web legibility po check-po

deps:
	@bash scripts/install-deps.sh

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

build-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

# The browser build into build/web (emscripten's optimizer needs Debian's acorn).
web: deps web-deps
	NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

web-deps: deps
	@bash scripts/web-deps.sh

test-web: web build-release
	bash scripts/run-web-tests.sh

bench-web: web
	node bench/web/figures.mjs

play: build-release
	@bash scripts/play.sh

demo: build-release
	./build/release/blockpop-driver --script scripts/demo.txt

test: layers build-release build-debug format-check web
	@/usr/bin/python3 bench/legibility/legibility.py --self-test
	bash scripts/check-po.sh
	bash scripts/run-tests.sh release
	bash scripts/run-tests.sh debug
	bash scripts/run-web-tests.sh
	$(MAKE) --no-print-directory tsan-tests
	$(MAKE) --no-print-directory soak
	$(MAKE) --no-print-directory soak-sanitizers
	$(MAKE) --no-print-directory tidy
	$(MAKE) --no-print-directory fuzz

# The fuzz targets (clang, libFuzzer) for FUZZ_SECONDS each; see scripts/fuzz.sh.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD_JOBS=$(JOBS) bash scripts/fuzz.sh

tsan: build-tsan
	bash scripts/run-tests.sh tsan

# The headless suite (where the SDK stand-ins' threads run) under ThreadSanitizer, in one
# process: a small addition to `make test`. The bot's searches and the whole-game soak runs
# are left to `make tsan`: they are long under it and reach no thread the rest does not.
TSAN_SKIP := Bot*:SoakGames.*
tsan-tests: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target bp_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build/tsan/tests/bp_tests \
	  --gtest_filter=-$(TSAN_SKIP)

# Every benchmark, then one table of figures and goals (BENCH_QUICK=1: a fast look).
bench: build-release web
	/usr/bin/python3 bench/table.py --build build/release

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
	@python3 scripts/check-layers.py --self-test
	@python3 scripts/check-layers.py

# Whole games with the bot and chaos, invariants after every frame, shared by SOAK_PROCS
# processes (`make soak SOAK_GAMES=10000` is the full run).
SOAK_GAMES ?= 500
SOAK_SEED ?= 1
SOAK_CHAOS ?= 2
SOAK_PROCS ?= $(JOBS)
soak: build-release
	./build/release/blockpop-soak --games $(SOAK_GAMES) --seed $(SOAK_SEED) --chaos $(SOAK_CHAOS) \
		--processes $(SOAK_PROCS)

# A short soak under AddressSanitizer + UndefinedBehaviorSanitizer (the debug build) and one
# under ThreadSanitizer: a few games each at the highest chaos, Classic runs stopped after
# stage 3.
SOAK_SANITIZER_GAMES ?= 8
soak-sanitizers: build-debug
	./build/debug/blockpop-soak --games $(SOAK_SANITIZER_GAMES) --seed $(SOAK_SEED) --chaos 3 \
		--stage-cap 3 --processes $(SOAK_PROCS)
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target blockpop-soak
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build/tsan/blockpop-soak \
		--games $(SOAK_SANITIZER_GAMES) --seed $(SOAK_SEED) --chaos 3 --stage-cap 3 \
		--processes $(SOAK_PROCS)

# The translation template from the sources, merged into every catalogue (po/).
po: deps
	bash scripts/update-po.sh

# Every catalogue complete and valid, the template up to date (also in `make test`).
check-po: deps
	bash scripts/check-po.sh

format-check:
	@bash scripts/format.sh --check

tidy: build-release web
	@bash scripts/tidy.sh
