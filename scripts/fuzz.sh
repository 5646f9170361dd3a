#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in their own build folder,
# replays the saved reproducers of tests/fuzz/regressions, then fuzzes each target for
# FUZZ_SECONDS. Fails when a target crashes, leaks, runs out of memory, breaks a
# property or hangs, and names the input that did it.
#
#   FUZZ_SECONDS     seconds per target (default 30)
#   FUZZ_TARGETS     targets to run (default all: sql_lexer sql_translate
#                    connection_string ini_store numbers_dates balanza lector
#                    mail_address)
#   FUZZ_JOBS        targets run at once (default: the number of cores)
#   FUZZ_BUILD_DIR   build folder (default build-fuzz); its corpus/ keeps what each
#                    target found, so later runs start from there
#   FUZZ_KEEP_GOING  1: keep fuzzing after a crash (libFuzzer's fork mode) and list every
#                    reproducer at the end, for long runs
#
# A reproducer whose file name ends in ".open" is a known fault whose fix is pending:
# it is replayed and reported, but does not fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

FUZZ_SECONDS="${FUZZ_SECONDS:-30}"
FUZZ_TARGETS_ALL="sql_lexer sql_translate connection_string ini_store numbers_dates"
# ---- the serial devices' input (the scale's reply and label, the barcode reader's stream)
FUZZ_TARGETS_ALL+=" balanza lector"
# ---- mail address check
FUZZ_TARGETS_ALL+=" mail_address"
# ----
FUZZ_TARGETS="${FUZZ_TARGETS:-$FUZZ_TARGETS_ALL}"
FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}"
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
FUZZ_KEEP_GOING="${FUZZ_KEEP_GOING:-0}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzzers skipped (scripts/install-deps.sh installs clang)"
  exit 0
fi

case "$FUZZ_BUILD_DIR" in /*) BUILD="$FUZZ_BUILD_DIR" ;; *) BUILD="$ROOT/$FUZZ_BUILD_DIR" ;; esac
cmake -S tests/fuzz -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

# Symbolized stacks; UB already aborts (the targets are built without recovery).
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:symbolize=1}"
if command -v llvm-symbolizer >/dev/null 2>&1; then
  ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
  export ASAN_SYMBOLIZER_PATH
fi

failed=0
open_faults=0

# ---------------------------------------------------------------- saved reproducers
for t in $FUZZ_TARGETS; do
  dir="tests/fuzz/regressions/$t"
  [ -d "$dir" ] || continue
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    case "$f" in *.md|*.txt) continue ;; esac
    log="$BUILD/logs/replay-$t-$(basename "$f").log"
    mkdir -p "$BUILD/logs"
    if "$BUILD/${t}_fuzzer" -runs=1 "$f" >"$log" 2>&1; then
      continue
    fi
    if [[ "$f" == *.open ]]; then
      echo "fuzz: $t: known fault, fix pending: $f"
      open_faults=$((open_faults + 1))
    else
      echo "fuzz: $t: saved reproducer fails again: $f"
      grep -E "ERROR|property broken|runtime error|SUMMARY|^    #" "$log" | head -40 || true
      failed=1
    fi
  done
done

# ---------------------------------------------------------------- fuzzing
run_target() {
  local t="$1"
  local corpus="$BUILD/corpus/$t" artifacts="$BUILD/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  local args=(-max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$artifacts")
  local dict="tests/fuzz/dict/$t.dict"
  case "$t" in sql_*) dict="tests/fuzz/dict/tsql.dict" ;; esac
  [ -f "$dict" ] && args+=(-dict="$dict")
  [ "$FUZZ_KEEP_GOING" = 1 ] && args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  local dirs=("$corpus")
  [ -d "tests/fuzz/seeds/$t" ] && dirs+=("tests/fuzz/seeds/$t")
  case "$t" in sql_*) dirs+=("tests/fuzz/seeds/sql" "$BUILD/seeds") ;; esac
  "$BUILD/${t}_fuzzer" "${args[@]}" "${dirs[@]}" >"$BUILD/logs/$t.log" 2>&1
}

# A slow unit, and a timeout whose input replays within the limit, tell of a busy
# machine (another job took the cores for a while), not of the code: they are named,
# and fail nothing. Crashes, leaks, out-of-memory, broken properties and a timeout that
# replays as one do.
report() {
  local t="$1" rc="$2" log="$BUILD/logs/$1.log"
  local stats
  stats=$(grep -E "cov: [0-9]+" "$log" | tail -1 | sed -E 's/ +(MS|L|lim|dft_time):.*//' || true)
  local found=() a
  for a in "$BUILD/artifacts/$t/"slow-unit-*; do
    [ -f "$a" ] && echo "fuzz: $t: slow unit on a busy machine, not a failure: $a"
  done
  local busy=0
  for a in "$BUILD/artifacts/$t/"timeout-*; do
    [ -f "$a" ] || continue
    if "$BUILD/${t}_fuzzer" -runs=1 -timeout=10 "$a" >"$BUILD/logs/replay-$t-$(basename "$a").log" 2>&1; then
      echo "fuzz: $t: timed out on a busy machine, replays within the limit: $a"
      busy=1
    else
      found+=("$a")
    fi
  done
  for a in "$BUILD/artifacts/$t/"{crash,leak,oom}-*; do
    [ -f "$a" ] && found+=("$a")
  done
  # libFuzzer leaves with 70 on a timeout.
  if [ ${#found[@]} -eq 0 ] && { [ "$rc" -eq 0 ] || { [ "$rc" -eq 70 ] && [ "$busy" -eq 1 ]; }; }; then
    echo "fuzz: $t: ok: $stats"
    return 0
  fi
  echo "fuzz: $t: FAILED (exit $rc)"
  grep -E "ERROR|property broken|runtime error|SUMMARY|^    #[0-9]+ .*(/src/|/tests/)" "$log" | head -40 || true
  for a in "${found[@]}"; do
    echo "fuzz: $t: reproducer $a  (replay: $BUILD/${t}_fuzzer $a)"
  done
  return 1
}

mkdir -p "$BUILD/logs"
echo "fuzz: $FUZZ_SECONDS s per target, $FUZZ_JOBS at a time: $FUZZ_TARGETS"
declare -A pids=()
read -r -a pending <<<"$FUZZ_TARGETS"
while [ ${#pending[@]} -gt 0 ] || [ ${#pids[@]} -gt 0 ]; do
  while [ ${#pending[@]} -gt 0 ] && [ ${#pids[@]} -lt "$FUZZ_JOBS" ]; do
    t="${pending[0]}"
    pending=("${pending[@]:1}")
    rm -f "$BUILD/artifacts/$t/"*
    run_target "$t" &
    pids[$t]=$!
  done
  wait -n || true
  for t in "${!pids[@]}"; do
    if ! kill -0 "${pids[$t]}" 2>/dev/null; then
      rc=0
      wait "${pids[$t]}" || rc=$?
      unset "pids[$t]"
      report "$t" "$rc" || failed=1
    fi
  done
done

if [ "$open_faults" -gt 0 ]; then
  echo "fuzz: $open_faults known fault(s) with a fix pending (tests/fuzz/regressions/*/*.open)"
fi
exit "$failed"
