# The two commands of the README. Both install what is missing first (Debian, as root).
.PHONY: all setup build build-native build-windows run test clean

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

test: build
	ctest --preset native
	bash scripts/with-display.sh ctest --preset windows

clean:
	rm -rf build
