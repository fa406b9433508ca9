# The front door.  `make demo` runs the main job, `make check` runs the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build check asan fuzz memcheck windows demo demo-windows clean

all: build

setup:
	@scripts/setup

build: setup
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

check: build
	ctest --preset default -j $(JOBS)

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (libFuzzer, clang, with sanitizers).
FUZZ_SECONDS ?= 45
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	tools/fuzz/run_fuzzers.sh build/fuzz $(FUZZ_SECONDS)

# The launcher's process tests (with the programs they start) and a
# shimwell-host session under valgrind's memcheck.
MEMCHECK = valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --trace-children=yes \
	--suppressions=tools/memcheck/memcheck.supp -q
memcheck: build
	$(MEMCHECK) build/bin/module_loader_test
	$(MEMCHECK) build/bin/wharfgate_test
	$(MEMCHECK) build/bin/shimwell-host examples/live-session.script >/dev/null

# The Windows builds, each with its tests under wine: 32-bit (the
# deliverables, under wine32, with the browser test against its launcher)
# and 64-bit (under wine64).  Where the kernel cannot run 32-bit programs,
# the 32-bit build is compiled and its binaries checked only (setup says so).
I386_RUNS := $(shell tools/windows/runs-i386 && echo yes)
windows:
	@scripts/setup windows
	cmake --preset windows-x86
	cmake --build --preset windows-x86 -j $(JOBS)
ifeq ($(I386_RUNS),yes)
	ctest --preset windows-x86 -j $(JOBS)
else
	ctest --preset windows-x86 -R '^windows_binaries'
endif
	cmake --preset windows-x64
	cmake --build --preset windows-x64 -j $(JOBS)
	ctest --preset windows-x64 -j $(JOBS)

# The 32-bit launcher with the reference service under wine32; Ctrl-C stops
# it and its wine server.
demo-windows:
ifneq ($(I386_RUNS),yes)
	@echo "make demo-windows: this kernel cannot run 32-bit programs"; exit 1
endif
	@scripts/setup windows
	cmake --preset windows-x86
	cmake --build --preset windows-x86 -j $(JOBS) --target Wharfgate Ferrowyn Shimwell wine_prefix
	tools/windows/run-launcher build/windows-x86 23410

# Starts the launcher with the reference service; Ctrl-C stops it.
demo: build
	build/bin/Wharfgate 23410

clean:
	rm -rf build

# Benchmarks in a release build: a table of our figures against their floors.
.PHONY: bench
bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target Shimwell shimwell-bench shimwell-bench-table \
		Wharfgate Ferrowyn shimwell-bench-service
	tools/bench/run_bench.sh build/release build/bench
