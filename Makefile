# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: run test build deps bench fuzz format format-check clean install uninstall package

SOURCES = $(shell find src tests bench -name '*.cpp' -o -name '*.h')

build: deps
	cmake --preset dev
	cmake --build --preset dev

deps:
	@scripts/install-deps full

# Starts Wrenly in the current directory, where it keeps its three CSV files.
run:
	@scripts/display-check
	@$(MAKE) --no-print-directory build
	./build/wrenly

test: build
	ctest --preset dev

# Installs under PREFIX (programs in $(PREFIX)/lib/wrenly, linked from $(PREFIX)/bin), into
# DESTDIR when given; `make uninstall` with the same PREFIX and DESTDIR removes it all again.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DWRENLY_INSTALL_RECORDS=build/install-records \
	  -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -P cmake/Uninstall.cmake

# The Debian package, build/wrenly_<version>_amd64.deb.
package: build
	cd build && cpack

# The start-up figures need the program and a virtual screen: the full set as well as bench's.
bench:
	@scripts/install-deps full bench
	cmake --preset bench
	cmake --build --preset bench
	./build-bench/bench/wrenly_bench
	./build-bench/bench/startup/wrenly_startup_bench
	./build-bench/bench/wrenly_compare_tables
	./build-bench/bench/wrenly_history_window

# Runs each fuzz target for FUZZ_SECONDS (e.g. `make fuzz FUZZ_SECONDS=600`); see scripts/fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/fuzz $(FUZZ_SECONDS)

format:
	@scripts/install-deps format
	clang-format -i $(SOURCES)

format-check:
	@scripts/install-deps format
	clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf build build-asan build-core build-bench build-fuzz
