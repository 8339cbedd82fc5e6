# The two commands: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
CMAKE_LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# CORV_WERROR=ON (as .ci/run sets it) makes every compiler warning an error;
# each configure below passes it, so a build folder follows the last call.
CORV_WERROR ?= OFF
CMAKE_WERROR := -DCORV_WERROR=$(CORV_WERROR)

.PHONY: all deps run test release testbuild clean fuzz fuzz-run bench tsan

all: release

deps:
	bash tools/install-deps.sh

# The player in Release, without the unit tests; with it the demo game,
# which the build writes beside corplayer as game.ceb.
release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORV_TESTS=OFF $(CMAKE_LAUNCHER) $(CMAKE_WERROR)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target corplayer demo_game

# Plays the demo: corplayer opens game.ceb beside it when ARGS names no
# other game (ARGS="-w" for a window, ARGS="-s 0" for savegame 0 ...).
# Under SDL_VIDEODRIVER=offscreen it runs headless.
run: release
	cd $(RELEASE_DIR)/entry && ./corplayer $(ARGS)

testbuild: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORV_SANITIZE=ON $(CMAKE_LAUNCHER) $(CMAKE_WERROR)
	cmake --build $(TEST_DIR) -j $(JOBS)

test: testbuild
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# The threaded code (the XML nesting scan's helpers, the game data loads,
# picture load queue and preloaders, the sound manager's audio thread, the
# OpenAL layer and the movie player's threads) under ThreadSanitizer, in its
# own build folder and without the GL tests. librsvg's filters run on its
# own thread pool, whose hand-offs the sanitizer cannot see in Debian's
# uninstrumented library: there it renders on one thread.
TSAN_DIR := build/tsan
TSAN_TESTS := files_tests data_tests schema_tests render_tests media_tests sound_tests
tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORV_TSAN=ON $(CMAKE_LAUNCHER) $(CMAKE_WERROR)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_DIR) && RAYON_NUM_THREADS=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS) -R '^(files|data|schema|render|media|sound)_tests$$'

# The libFuzzer targets of fuzz/ and their seed writers (clang), only they
# and the libraries they link; `make fuzz-run` runs them.
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORV_FUZZ=ON -DCORV_TESTS=OFF \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(CMAKE_LAUNCHER) $(CMAKE_WERROR)
	cmake --build build/fuzz -j $(JOBS) --target fuzzers

# Runs each reader's fuzzer for FUZZ_SECONDS (default 180).
fuzz-run:
	bash tools/run-fuzzers.sh $(or $(FUZZ_SECONDS),180)

# Builds the Google Benchmark programs of bench/ (Release, no unit tests) and
# runs each briefly; BENCH_MIN_TIME seconds per benchmark, BENCH_FILTER a
# regular expression of the benchmarks to run. Ends with the ratio of the
# engine's OpenAL layer to OpenAL Soft on the mixer scenario. Not part of
# `make test`.
BENCH_DIR := build/bench
BENCH_MIN_TIME ?= 0.05
BENCH_FILTER ?= .
# The two mixer programs run alternately this many times; the ratio takes
# each case's fastest run, so a busy moment of the machine does not decide it.
BENCH_MIXER_ROUNDS ?= 4
MIXER_BENCHES := OpenALSoftMixerBench SoundMixerBench
bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORV_BENCH=ON -DCORV_TESTS=OFF $(CMAKE_LAUNCHER) $(CMAKE_WERROR)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/*Bench; do \
	  case " $(MIXER_BENCHES) " in *" $$(basename $$b) "*) continue;; esac; \
	  echo "== $$b"; \
	  $$b --benchmark_min_time=$(BENCH_MIN_TIME) --benchmark_filter='$(BENCH_FILTER)' || exit 1; \
	done
	@rm -f $(BENCH_DIR)/*MixerBench.*.csv
	@for r in $$(seq $(BENCH_MIXER_ROUNDS)); do \
	  for n in $(MIXER_BENCHES); do \
	    echo "== $(BENCH_DIR)/bench/$$n (round $$r of $(BENCH_MIXER_ROUNDS), results in $(BENCH_DIR)/$$n.$$r.csv)"; \
	    $(BENCH_DIR)/bench/$$n --benchmark_min_time=$(BENCH_MIN_TIME) --benchmark_filter='$(BENCH_FILTER)' \
	      --benchmark_out=$(BENCH_DIR)/$$n.$$r.csv --benchmark_out_format=csv > /dev/null || exit 1; \
	  done; \
	done
	@bash tools/bench-ratio.sh $(BENCH_DIR)/SoundMixerBench.*.csv -- $(BENCH_DIR)/OpenALSoftMixerBench.*.csv

clean:
	rm -rf build
