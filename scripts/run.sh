#!/usr/bin/env bash
# Installs what is missing, builds the terminal and starts it on the embedded
# demo database. Without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/src/app/terminal-pdv" ]; then
  echo "run: building the terminal for the first time; this takes several minutes"
else
  echo "run: rebuilding what changed"
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)" --target terminal-pdv
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/src/app/terminal-pdv" "$@"
fi
exec "$BUILD_DIR/src/app/terminal-pdv" "$@"
