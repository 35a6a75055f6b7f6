# SPDX-License-Identifier: MIT
# Front door: `make run` starts Zembrit, `make test` runs every test.
# Each target first installs the missing Debian packages it needs: the groups
# of debian-packages.txt it names (docs/development.md lists them).

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DZEMBRIT_WERROR=ON
endif

.PHONY: all deps build product test run sanitize fuzz clean format-check tidy

all: build

# What building and running the programs needs.
deps:
	@scripts/install-deps build

# Everything: the programs, the tests and the benchmark.
build:
	@scripts/install-deps build test bench
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZEMBRIT_BUILD_TESTS=ON -DZEMBRIT_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The library and the programs alone, for run, install and package; a build
# tree configured for the tests keeps them.
PRODUCT_FLAGS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DZEMBRIT_BUILD_TESTS=OFF -DZEMBRIT_BUILD_BENCH=OFF)
product: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(PRODUCT_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: product
	$(BUILD)/app/zembrit

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
sanitize:
	@scripts/install-deps build test sanitize
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DZEMBRIT_BUILD_BENCH=OFF -DZEMBRIT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The reader's fuzz target for a bounded time, seeded with the test fixtures.
fuzz:
	@scripts/install-deps build test sanitize
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DZEMBRIT_FUZZ=ON -DZEMBRIT_BUILD_APP=OFF -DZEMBRIT_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target profile_reader_fuzz profile_lossless_fuzz -j $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD)/tests/fuzz/profile_reader_fuzz $(FUZZ_SECONDS)
	scripts/run-fuzz $(FUZZ_BUILD)/tests/fuzz/profile_lossless_fuzz $(FUZZ_SECONDS)

# Every tracked C++ file as clang-format (.clang-format) would write it.
format-check:
	@scripts/install-deps format
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# clang-tidy over our sources (not the tests); TIDY_BASE=main checks only what
# changed since main.
TIDY_BASE ?=
tidy: build
	@scripts/install-deps tidy
	scripts/run-tidy $(BUILD) $(TIDY_BASE)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The benchmark: the profile store against pugixml, the bare costs of a save
# and an edit, and other settings libraries, at 1k to 1M records. BENCH_ARGS
# passes options, such as BENCH_ARGS="--sizes 1000,10000 --runs 3".
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=
.PHONY: bench
bench:
	@scripts/install-deps build bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBRIT_BUILD_APP=OFF \
	    -DZEMBRIT_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) --target zembrit_bench -j $(JOBS)
	$(BENCH_BUILD)/bench/zembrit_bench $(BENCH_ARGS)

# `make install PREFIX=/opt/zembrit` installs the build; `make package` makes the .deb files in build/.
PREFIX ?= /usr/local
.PHONY: install package
install: product
	cmake --install $(BUILD) --prefix $(PREFIX)

package: product
	cd $(BUILD) && cpack -G DEB

# The reliability tests at full counts: STRESS_KILLS SIGKILLs of a saving
# process, a hostile document of STRESS_SECTIONS sections, 16 writers x 100
# sets through zembrit-profile, 3000 edits racing an editor that saves in
# place, and the reader's fuzz target for
# STRESS_FUZZ_SECONDS.
STRESS_KILLS ?= 2000
STRESS_SECTIONS ?= 1000000
STRESS_FUZZ_SECONDS ?= 600
.PHONY: stress
stress: build
	ZEMBRIT_KILLS=$(STRESS_KILLS) ZEMBRIT_SECTIONS=$(STRESS_SECTIONS) \
	    $(BUILD)/tests/reliability/reliability_tests \
	    --gtest_filter='CrashSafety.*:Documents/*'
	WRITERS=16 SETS=100 tests/reliability/concurrent-writers-test.sh $(BUILD)/tools/zembrit-profile
	SYNCS=2000 SETS=400 tests/reliability/sync-writers-test.sh $(BUILD)/tools/zembrit-profile \
	    $(BUILD)/tests/reliability/sync_writer
	EDITS=3000 tests/reliability/editor-race-test.sh $(BUILD)/tools/zembrit-profile
	$(MAKE) fuzz FUZZ_SECONDS=$(STRESS_FUZZ_SECONDS)
