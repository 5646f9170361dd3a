#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test, then the
# fuzzers. Each stage prints its time ("== stage build: 812 s"), so that a slow
# CI run shows where its minutes went (scripts/ci-time.sh collects them).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD_DIR="${BUILD_DIR:-build}"

stage() {
  local name="$1" t0 rc=0
  shift
  t0=$(date +%s)
  "$@" || rc=$?
  echo "== stage $name: $(( $(date +%s) - t0 )) s"
  return "$rc"
}

stage install bash scripts/install-deps.sh
# Line tables only (-g1): a crash still names its function and line, and a
# two-core machine compiles and links the tree markedly faster than with full
# debug information. -O1: the tests spend their time in the database, the
# devices' links and the windows, not in our own code, while -O2 costs the
# libraries about a third more compile time, which on two cores took the run
# past its half hour. scripts/run.sh configures without flags of its own, so
# it builds at CMake's -O2 in a fresh folder and keeps this command's flags in
# a folder this command configured.
stage configure cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
stage build cmake --build "$BUILD_DIR" -j "$(nproc)"
cd "$BUILD_DIR"
stage tests ctest --output-on-failure -j "$(nproc)"
cd "$ROOT"
stage fuzz bash scripts/fuzz.sh
