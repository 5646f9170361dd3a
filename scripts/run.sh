#!/usr/bin/env bash
# Installs what is missing, builds the terminal and starts it on the embedded
# demo database. Without a display it runs under a virtual X server.
#
#   bash scripts/run.sh [--fiscal-simulado] [terminal arguments...]
#
# --fiscal-simulado also builds the fiscal printer simulator, joins two
# pseudo-terminals with socat, serves the simulator on one end (its fiscal
# memory in <data folder>/fiscal), points this workstation's fiscal printer
# record and port map at the other end, and starts the terminal, which then
# opens on "Ticket". The data folder is $PDV_DATA_DIR, else a folder of its own
# (~/.local/share/terminal-pdv-simulado), so the records of the everyday data
# folder are never touched. The simulator and socat stop with the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

FISCAL=0
if [ "${1:-}" = "--fiscal-simulado" ]; then
  FISCAL=1
  shift
fi

bash scripts/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/src/app/terminal-pdv" ]; then
  echo "run: building the terminal for the first time; this takes several minutes"
else
  echo "run: rebuilding what changed"
fi
TARGETS=(terminal-pdv terminal-pdv-articulos)
if [ "$FISCAL" = 1 ]; then
  TARGETS+=(simulador_fiscal puesto_simulador_fiscal)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${TARGETS[@]}"

TERMINAL=("$BUILD_DIR/src/app/terminal-pdv" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  TERMINAL=(xvfb-run -a "${TERMINAL[@]}")
fi
if [ "$FISCAL" = 0 ]; then
  exec "${TERMINAL[@]}"
fi

# ---- the terminal with the simulated fiscal printer

export PDV_DATA_DIR="${PDV_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/terminal-pdv-simulado}"
mkdir -p "$PDV_DATA_DIR/fiscal"
chmod 700 "$PDV_DATA_DIR"
PTYS="$(mktemp -d "${TMPDIR:-/tmp}/pdv-fiscal.XXXXXX")"   # private (mode 0700)
SOCAT_PID=""
SIMULADOR_PID=""
TERMINAL_PID=""

para() {
  local pid
  for pid in "$TERMINAL_PID" "$SIMULADOR_PID" "$SOCAT_PID"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$PTYS"
}
trap para EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The terminal opens the "pc" end; the simulator serves the "impresora" end.
socat pty,raw,echo=0,link="$PTYS/pc" pty,raw,echo=0,link="$PTYS/impresora" 2>"$PTYS/socat.log" &
SOCAT_PID=$!
for _ in $(seq 100); do
  [ -e "$PTYS/pc" ] && [ -e "$PTYS/impresora" ] && break
  kill -0 "$SOCAT_PID" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$PTYS/pc" ] || [ ! -e "$PTYS/impresora" ]; then
  echo "run: socat did not join the two pseudo-terminals: $(cat "$PTYS/socat.log")" >&2
  exit 1
fi

# A memory left from another day with tickets and no daily closing gets its Z
# report first; otherwise the printer would refuse every ticket of today.
"$BUILD_DIR/tools/simulador_fiscal/simulador_fiscal" --cierra-dia-pendiente "$PTYS/impresora" "$PDV_DATA_DIR/fiscal" \
  >"$PTYS/simulador.log" 2>&1 &
SIMULADOR_PID=$!
for _ in $(seq 100); do
  grep -q listo "$PTYS/simulador.log" 2>/dev/null && break
  kill -0 "$SIMULADOR_PID" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q listo "$PTYS/simulador.log" 2>/dev/null; then
  echo "run: the fiscal printer simulator did not start: $(cat "$PTYS/simulador.log")" >&2
  exit 1
fi
grep -v '^listo$' "$PTYS/simulador.log" | sed 's/^/run: simulador_fiscal: /' || true

"$BUILD_DIR/tools/simulador_fiscal/puesto_simulador_fiscal" "$PTYS/pc"
echo "run: fiscal printer simulator serving; its memory is $PDV_DATA_DIR/fiscal/memoria_fiscal.json"

"${TERMINAL[@]}" &
TERMINAL_PID=$!
set +e
wait "$TERMINAL_PID"
CODIGO=$?
set -e
TERMINAL_PID=""
exit "$CODIGO"
