# SPDX-License-Identifier: MIT
# `make run` starts Tarnwick, `make test` runs every test. Both install what
# a fresh Debian 12 machine lacks, then configure and build into build/.
# `make test` also runs the fuzz targets briefly and the whole suite built
# with the sanitizers (into build-asan/) before the normal build's tests.
BUILD_DIR ?= build
SANITIZED_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60

.PHONY: all setup configure build run test bench fuzz clean package

all: build

setup:
	@scripts/ensure-packages.sh
	@scripts/ensure-locales.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	$(BUILD_DIR)/bin/tarnwick

test: build
	@scripts/run-fuzzers.sh 3
	@scripts/run-tests.sh $(BUILD_DIR) $(SANITIZED_BUILD_DIR) $(JOBS)

# The Debian package, built with CPack into $(BUILD_DIR)/tarnwick_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD_DIR) --target package

fuzz: setup
	@scripts/run-fuzzers.sh $(FUZZ_SECONDS)

bench: build
	$(BUILD_DIR)/bin/tarnwick-bench
	$(BUILD_DIR)/bin/tarnwick-startup-bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZED_BUILD_DIR) build-fuzz
