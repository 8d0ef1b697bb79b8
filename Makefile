# The two set-up commands: `make play` and `make test`. Both install what is missing first.
# `make play` builds only the game; `make all` (or `make build`) builds everything: the game, the
# tests, the benchmarks and the tools.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps configure build game play test test-asan soak assets bench fuzz format

all: build

deps:
	@bash scripts/install-deps.sh build

configure: deps
	@test -f build/build.ninja || cmake --preset release

build: configure
	@cmake --build --preset release -j $(JOBS)

game: configure
	@cmake --build --preset release -j $(JOBS) --target sixfold

play: game
	./build/bin/sixfold $(ARGS)

test: build
	ctest --preset release -j $(JOBS)

test-asan: deps
	@test -f build-asan/build.ninja || cmake --preset asan
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The long runs of the kill and monkey tests under ASan and UBSan (1,000 kills, 1,000,000 monkey
# events unless SOAK_ARGS says otherwise, e.g. SOAK_ARGS="--kills 200 --monkey-events 100000");
# prints one line of counts, the whole output is in build-asan/soak.log.
SOAK_ARGS ?=
soak: deps
	@test -f build-asan/build.ninja || cmake --preset asan
	@cmake --build --preset asan -j $(JOBS) --target test-reliability sixfold
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build-asan/bin/test-reliability --long $(SOAK_ARGS) --gtest_filter='KillTest.*:MonkeyTest.*' \
		> build-asan/soak.log 2>&1; status=$$?; grep '^soak:' build-asan/soak.log; exit $$status

assets:
	@bash scripts/install-deps.sh assets
	@bash tools/make-assets.sh

bench: build
	@for bench in build/bin/bench-*; do echo "== $$bench"; $$bench; done

fuzz:
	@bash scripts/install-deps.sh build fuzz
	@test -f build-fuzz/build.ninja || cmake --preset fuzz
	@cmake --build --preset fuzz -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
