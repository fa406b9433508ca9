# The front door.  `make demo` runs the main job, `make check` runs the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build check install uninstall format-check format asan fuzz memcheck windows dist reproducible demo demo-windows clean

all: build

setup:
	@scripts/setup

build: setup
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

check: build
	ctest --preset default -j $(JOBS)

# The launcher, its modules and the page in PREFIX/lib/shimwell, the command
# PREFIX/bin/wharfgate and the desktop entry for wharfgate:// addresses
# (registered when PREFIX is the user's own, as ~/.local is).  `make
# uninstall` with the same PREFIX removes them.
PREFIX ?= $(HOME)/.local
install: build
	cmake --install build --prefix "$(PREFIX)"

uninstall:
	cmake -DPREFIX="$(PREFIX)" -P cmake/linux/Uninstall.cmake

# The sources' layout: clang-format for C++, Prettier for the page and the
# browser tests.  `make format` rewrites what differs.
format-check: setup
	scripts/check-format

format: setup
	scripts/check-format --fix

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each, JOBS at once (libFuzzer, clang,
# with sanitizers).
FUZZ_SECONDS ?= 45
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	JOBS=$(JOBS) tools/fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# The launcher's process tests (with the programs they start) and a
# shimwell-host session under valgrind's memcheck.
MEMCHECK = valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --trace-children=yes \
	--suppressions=tools/memcheck/memcheck.supp -q
memcheck: build
	$(MEMCHECK) build/bin/module_loader_test
	$(MEMCHECK) build/bin/wharfgate_test
	$(MEMCHECK) build/bin/shimwell-host examples/live-session.script >/dev/null

# The Windows packages: both release presets (whose compiler launcher is
# empty: a compiler cache would hide a build that is not reproducible), then
# dist/ with a zip per architecture, one of each one's debug files, and
# SHA256SUMS.
dist:
	@scripts/setup windows
	cmake --preset windows-x86-release
	cmake --build --preset windows-x86-release -j $(JOBS)
	cmake --preset windows-x64-release
	cmake --build --preset windows-x64-release -j $(JOBS)
	rm -rf dist
	tools/dist/make-dist dist x86=build/windows-x86-release x64=build/windows-x64-release

# The x86 package built again from the same commit in a fresh clone elsewhere
# must be the same bytes.  `make windows reproducible` builds the packages
# once for both.
reproducible: dist
	JOBS=$(JOBS) tools/dist/check-reproducible dist

# The Windows Debug builds, each with its tests under wine, and the packages
# of make dist unpacked and tested: the launcher's process tests and abi_host
# against the shipped binaries, and the browser test against the packaged
# 32-bit launcher.  The x86 tests run under wine32, or where the kernel runs
# no 32-bit code, under wine's 32-bit loader emulated by qemu-i386
# (build/wine32-emulated, made by setup), where each program's start takes
# seconds: there tools/windows/test-x86 builds and runs the tests that matter
# for the 32-bit deliverables, and the browser test drives the packaged
# 64-bit launcher; the x64 build runs all its tests.
windows: dist
	cmake --preset windows-x86 -DSHIMWELL_PACKAGE_DIR=$(CURDIR)/dist
	JOBS=$(JOBS) tools/windows/test-x86
	cmake --preset windows-x64 -DSHIMWELL_PACKAGE_DIR=$(CURDIR)/dist
	cmake --build --preset windows-x64 -j $(JOBS)
	ctest --preset windows-x64 -j $(JOBS)

# The 32-bit launcher with the reference service under wine32 (or emulated,
# as above); Ctrl-C stops it and its wine server.
demo-windows:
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
	tools/bench/run-bench build/release build/bench
