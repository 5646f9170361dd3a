#!/usr/bin/env bash
# Times what CI does: a fresh clone of this repository's HEAD runs .ci/run pinned
# to the given cores, and the time of each stage (install, configure, build,
# tests, fuzz) is printed at the end beside the whole run's.
#
#   CI_CORES   cores to pin the run to, as taskset takes them (default 0,1)
#   CI_CLONE   folder for the clone (default a new temporary folder, removed after)
#
# The clone starts with no build folder, so the build is a whole one, as on a
# new CI machine; packages already installed are only checked.
set -euo pipefail
cd "$(dirname "$0")/.."
CORES="${CI_CORES:-0,1}"
if [ -n "${CI_CLONE:-}" ]; then
  CLONE="$CI_CLONE"
  rm -rf "$CLONE"
else
  CLONE="$(mktemp -d /tmp/ci-time.XXXXXX)"
  trap 'rm -rf "$CLONE"' EXIT
fi
git clone -q --no-local . "$CLONE"
LOG="$CLONE.log"
echo "ci-time: $(git rev-parse --short HEAD) in $CLONE, cores $CORES; log in $LOG"
start=$(date +%s)
rc=0
(cd "$CLONE" && taskset -c "$CORES" bash .ci/run) >"$LOG" 2>&1 || rc=$?
end=$(date +%s)
grep -E '^(== stage|[0-9]+% tests passed|Total Test time|fuzz: .*(ok|FAILED))' "$LOG" || true
echo "ci-time: whole run $((end - start)) s, exit $rc"
exit "$rc"
