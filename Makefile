# The commands of the README. Each installs what is missing first (Debian; as root, or through sudo).
.PHONY: all setup build build-native build-windows run test check-format dist clean

all: build

setup:
	@bash scripts/setup.sh

build-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native

build-windows: setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows

build: build-native build-windows

run: build-windows
	bash scripts/run.sh

check-format: setup
	bash scripts/check-format.sh

# The format check first: it takes seconds, the rest minutes.
test: check-format
	$(MAKE) --no-print-directory build
	ctest --preset native
	bash scripts/with-display.sh ctest --preset windows

# The benchmarks' figures (Release build, under Wine, several minutes): build/windows/bench-results.txt.
.PHONY: bench
bench: build-windows
	bash scripts/with-display.sh bash scripts/bench.sh

# dist/Ostrel-<version>.zip: Ostrel.exe, the example Templates\ library and the guide.
dist: setup
	cmake --preset windows >/dev/null
	cmake --build --preset windows --target dist

clean:
	rm -rf build dist
