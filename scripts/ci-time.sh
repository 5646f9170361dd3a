#!/usr/bin/env bash
# Times what CI does: a fresh clone of this repository's HEAD runs .ci/run pinned
# to the given cores, and the time of each stage (install, configure, build,
# tests, fuzz) is printed at the end beside the whole run's.
#
#   CI_CORES   cores to pin the run to, as taskset takes them (default 0,1)
#   CI_CLONE   folder for the clone (default four folders deep inside a new
#              temporary folder, their names holding dots and blanks, removed after)
#   CI_LOG     where the run's whole output goes (default beside the clone)
#
# The default clone lies where many CI runners put theirs (below the system's
# temporary folder, beside the tests' own temporary folders) on a long path with
# a dot and a blank in every name, so a test or build step that depends on
# where the clone lies fails here. CI_CLONE=/some/short/path tries another place.
#
# The clone starts with no build folder, so the build is a whole one, as on a
# new CI machine; packages already installed are only checked.
set -euo pipefail
cd "$(dirname "$0")/.."
CORES="${CI_CORES:-0,1}"
if [ -n "${CI_CLONE:-}" ]; then
  CLONE="$CI_CLONE"
  # Only a folder this script made before is replaced: a mistyped CI_CLONE must
  # not delete somebody's work.
  if [ -e "$CLONE" ]; then
    if [ -f "$CLONE/.ci/run" ] && [ -d "$CLONE/.git" ]; then
      rm -rf "$CLONE"
    else
      echo "ci-time: $CLONE exists and is not an earlier clone; choose another CI_CLONE" >&2
      exit 2
    fi
  fi
  mkdir -p "$(dirname "$CLONE")"
else
  BASE="$(mktemp -d)"
  trap 'rm -rf "$BASE"' EXIT
  CLONE="$BASE/terminal punto.de venta/clon v1.2/ruta con blancos/repo.v2 copia"
  mkdir -p "$(dirname "$CLONE")"
  DEFAULT_LOG="$BASE.log"
fi
git clone -q --no-local . "$CLONE"
LOG="${CI_LOG:-${DEFAULT_LOG:-$CLONE.log}}"
echo "ci-time: $(git rev-parse --short HEAD) in $CLONE, cores $CORES; log in $LOG"
start=$(date +%s)
rc=0
(cd "$CLONE" && taskset -c "$CORES" bash .ci/run) >"$LOG" 2>&1 || rc=$?
end=$(date +%s)
grep -E '^(== stage|[0-9]+% tests passed|Total Test time|fuzz: .*(ok|FAILED))' "$LOG" || true
echo "ci-time: whole run $((end - start)) s, exit $rc"
exit "$rc"
