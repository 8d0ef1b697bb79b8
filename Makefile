# The two set-up commands: `make play` and `make test`. Both install what is missing first.
# `make play` builds only the game; `make all` (or `make build`) builds everything: the game, the
# tests, the benchmarks and the tools.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps configure build game play test test-asan assets bench fuzz format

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
