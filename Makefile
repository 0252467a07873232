# One place to build, run and test the three parts: web console, local API server, desktop shell.
SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
# Compile jobs: the machine's cores within its memory (scripts/build-jobs); `make JOBS=n` overrides.
JOBS ?= $(shell scripts/build-jobs)

.PHONY: all setup web cpp fuzz build test run bench package clean

all: build

setup:
	@scripts/setup

web: setup
	@cd web && npm run --silent build -- --logLevel warn

cpp: web
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j$(JOBS)

fuzz: setup
	@cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZAVO_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j$(JOBS)

build: web cpp

test: build fuzz
	@scripts/test

run: build
	@scripts/run

bench: build
	@for script in bench/*/run bench/*/run.sh; do [ -x "$$script" ] || continue; echo "=== $$script"; "$$script"; done

# build/package/zavo-one_<version>_<arch>.deb from the release build of the shell.
package: build
	@cmake --build build --target zavo-one-deb

clean:
	rm -rf build web/dist
