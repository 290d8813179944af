# The commands of the README. Each installs what is missing first (Debian; as root, or through sudo).
.PHONY: all setup build build-native build-native-asan build-native-tsan build-windows run test check-format fuzz soak dist clean

all: build

setup:
	@bash scripts/setup.sh

build-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native

# The core and its tests under AddressSanitizer + UndefinedBehaviorSanitizer, and the fuzz targets.
build-native-asan: setup
	cmake --preset native-asan >/dev/null
	cmake --build --preset native-asan

# The core tests under ThreadSanitizer: the background reader's threads.
build-native-tsan: setup
	cmake --preset native-tsan >/dev/null
	cmake --build --preset native-tsan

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
	$(MAKE) --no-print-directory build build-native-asan build-native-tsan
	ctest --preset native
	ctest --preset native-asan
	ctest --preset native-tsan
	bash scripts/with-display.sh ctest --preset windows

# Each fuzz target for FUZZ_SECONDS (60) seconds; not part of `make test`.
FUZZ_SECONDS ?= 60
fuzz: build-native-asan
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# A scripted day of use under Xvfb + Wine with the process's resources sampled; SOAK_SCALE is the
# fraction of the day (1 = 1,000 Pause cycles ...), SOAK_MINUTES its time bound. Not part of `make test`.
SOAK_SCALE ?= 1
SOAK_MINUTES ?= 90
soak: build-windows
	OSTREL_SOAK_SCALE=$(SOAK_SCALE) OSTREL_SOAK_MINUTES=$(SOAK_MINUTES) cmake --build --preset windows --target soak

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
