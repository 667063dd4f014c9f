# The two set-up commands: `make play` builds and runs the game, `make test` builds and
# passes the tests. Each installs what it needs first.
JOBS ?= $(shell nproc)
export CTEST_PARALLEL_LEVEL := $(JOBS)

.PHONY: deps play test build-release build-debug build-tsan tsan tsan-tests bench format-check tidy demo layers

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

play: build-release
	@bash scripts/play.sh

demo: build-release
	./build/release/blockpop-driver --script scripts/demo.txt

test: layers build-release build-debug format-check
	bash scripts/run-tests.sh release
	bash scripts/run-tests.sh debug
	$(MAKE) --no-print-directory tsan-tests
	$(MAKE) --no-print-directory tidy

tsan: build-tsan
	bash scripts/run-tests.sh tsan

# The headless suite (where the SDK stand-ins' threads run) under ThreadSanitizer, in one
# process: a small addition to `make test`.
tsan-tests: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target bp_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build/tsan/tests/bp_tests

bench: build-release
	./build/release/bench/bp_bench
	bash bench/desktop/run.sh build/release

layers: deps
	@python3 scripts/check-layers.py --self-test
	@python3 scripts/check-layers.py

format-check:
	@bash scripts/format.sh --check

tidy: build-release
	@bash scripts/tidy.sh
