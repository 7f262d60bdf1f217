# SPDX-License-Identifier: MIT
# `make run` starts Tarnwick, `make test` runs every test. Both install what
# a fresh Debian 12 machine lacks, then configure and build into build/.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60

.PHONY: all setup configure build run test bench fuzz clean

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
	@ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) --timeout 300

fuzz: setup
	@scripts/run-fuzzers.sh $(FUZZ_SECONDS)

bench: build
	$(BUILD_DIR)/bin/tarnwick-bench
	$(BUILD_DIR)/bin/tarnwick-startup-bench

clean:
	rm -rf $(BUILD_DIR) build-fuzz
