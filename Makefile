# Sphaera: the two everyday commands are `make demo` and `make test`.
# Both install missing Debian packages when run as root (or print the command).

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_BENCH ?= build-bench
BENCH_MAX_B ?= 512
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

OCTAVE = octave-cli --no-gui --norc --no-history --quiet

.PHONY: all build build-asan build-fuzz demo test fuzz valgrind package clean bench

all: build

# The modules (in $(BUILD)/mex) and the unit tests, which need GoogleTest.
build:
	@tools/ensure_packages.sh build test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	@tools/ensure_packages.sh build test
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DSPHAERA_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# The libFuzzer targets (clang), everything under ASan and UBSan.
build-fuzz:
	@tools/ensure_packages.sh build fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPHAERA_FUZZ=ON -DSPHAERA_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (side by side), then their statistics.
fuzz: build-fuzz
	tests/fuzz/run_fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The modules in Octave under valgrind's memcheck (also one of the tests).
valgrind: build
	tests/reliability/valgrind.sh octave-cli $(BUILD)/mex

# Builds, then runs the Octave demo: values printed, pictures in $(BUILD)/demo/.
demo:
	@tools/ensure_packages.sh build test plot
	@$(MAKE) --no-print-directory build
	cd demo && $(OCTAVE) --path ../$(BUILD)/mex --eval "sphaera_demo('../$(BUILD)/demo')"

# Every test: a short pass of each fuzz target, the unit tests under
# AddressSanitizer and UBSan (substitute host), then the unit tests and the
# Octave tests of the real modules.
test:
	@tools/ensure_packages.sh build test plot fuzz
	@$(MAKE) --no-print-directory build-fuzz
	@$(MAKE) --no-print-directory build-asan
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD_FUZZ) --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Octave package sphaera-<version>.tar.gz, written into $(BUILD)/.
package:
	@tools/ensure_packages.sh build test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) --target octave_package

# Benchmarks (they report, they assert nothing): ylmforward and ylminverse
# against libsharp for B = 32 .. BENCH_MAX_B, a breakdown of a call, the
# single thread check, the wavelets against vectorised Octave and the fast
# transforms' engine against libsharp (B = 8 .. BENCH_MAX_B, and threads).
# See the README, "Speed".  BENCH_CPU=N pins the timed runs to CPU N;
# BENCH_ONLY=fast runs the fast transforms' part alone.
bench:
	@tools/ensure_packages.sh build bench
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DSPHAERA_BENCH=ON -DSPHAERA_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	bench/run_bench.sh $(BUILD_BENCH) $(BENCH_MAX_B)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_BENCH)
