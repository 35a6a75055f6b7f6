# Front door: `make run` starts Zembrit, `make test` runs every test.
# Both install missing Debian packages first (debian-packages.txt).

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DZEMBRIT_WERROR=ON
endif

.PHONY: all deps build test run sanitize fuzz clean format-check tidy

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/app/zembrit

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DZEMBRIT_BUILD_BENCH=OFF -DZEMBRIT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The reader's fuzz target for a bounded time, seeded with the test fixtures.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZEMBRIT_FUZZ=ON -DZEMBRIT_BUILD_APP=OFF -DZEMBRIT_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target profile_reader_fuzz profile_lossless_fuzz -j $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD)/tests/fuzz/profile_reader_fuzz $(FUZZ_SECONDS)
	scripts/run-fuzz $(FUZZ_BUILD)/tests/fuzz/profile_lossless_fuzz $(FUZZ_SECONDS)

# Every tracked C++ file as clang-format (.clang-format) would write it.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# clang-tidy over our sources (not the tests); TIDY_BASE=main checks only what
# changed since main.
TIDY_BASE ?=
tidy: build
	scripts/run-tidy $(BUILD) $(TIDY_BASE)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The benchmark: the profile store against pugixml, the bare costs of a save
# and an edit, and other settings libraries, at 1k to 1M records. BENCH_ARGS
# passes options, such as BENCH_ARGS="--sizes 1000,10000 --runs 3".
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=
.PHONY: bench
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBRIT_BUILD_APP=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) --target zembrit_bench -j $(JOBS)
	$(BENCH_BUILD)/bench/zembrit_bench $(BENCH_ARGS)

# `make install PREFIX=/opt/zembrit` installs the build; `make package` makes the .deb files in build/.
PREFIX ?= /usr/local
.PHONY: install package
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

# The reliability tests at full counts: STRESS_KILLS SIGKILLs of a saving
# process, 16 writers x 100 sets through zembrit-profile, and the reader's fuzz
# target for STRESS_FUZZ_SECONDS.
STRESS_KILLS ?= 2000
STRESS_FUZZ_SECONDS ?= 600
.PHONY: stress
stress: build
	ZEMBRIT_KILLS=$(STRESS_KILLS) $(BUILD)/tests/reliability/reliability_tests \
	    --gtest_filter='CrashSafety.*:Documents/*'
	WRITERS=16 SETS=100 tests/reliability/concurrent-writers-test.sh $(BUILD)/tools/zembrit-profile
	SYNCS=2000 SETS=400 tests/reliability/sync-writers-test.sh $(BUILD)/tools/zembrit-profile \
	    $(BUILD)/tests/reliability/sync_writer
	$(MAKE) fuzz FUZZ_SECONDS=$(STRESS_FUZZ_SECONDS)
