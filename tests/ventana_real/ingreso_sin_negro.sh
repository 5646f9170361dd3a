#!/usr/bin/env bash
# Signs in twice on a fresh data folder, as a cashier does on a new workstation
# (the first sign-in builds the demo shop under its notice, the second opens the
# shop already there), while cuadros_negros grabs the screen every few
# milliseconds. Fails when a grab shows a black block inside a window: a window
# put on the screen before it was painted. Run under bajo_x.sh (a screen and a
# window manager of its own).
#
#   ingreso_sin_negro.sh CUADROS_NEGROS TERMINAL
#
# With PDV_NEGRO_PPM set, the grabs where the count changed are kept in
# ${PDV_NEGRO_PPM}_1/ and _2/, to be looked at.
set -uo pipefail

cuadros="$(realpath "$1")"
terminal="$(realpath "$2")"
tmp="$(mktemp -d)"
pid=""
vigia=""
termina() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$vigia" ] && kill "$vigia" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap termina EXIT
export PDV_DATA_DIR="$tmp/datos"
[ -n "${PDV_NEGRO_PPM:-}" ] && export CUADROS_NEGROS_CAMBIOS=1

# A glyph of a large bold font may fill a square or two; a window shown
# unpainted fills dozens (the smallest, the notice's body, about forty).
limite=8

# Waits for a visible window of the program whose title matches; building the
# demo shop on a loaded machine may take minutes.
espera_ventana() {
  for _ in $(seq 1800); do
    kill -0 "$pid" 2>/dev/null || { echo "ingreso_sin_negro: the program ended before \"$1\"" >&2; return 1; }
    if xdotool search --all --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "ingreso_sin_negro: no window \"$1\"" >&2
  return 1
}

fallas=0
for vez in 1 2; do
  rm -f "$tmp/fin"
  mkdir -p "$tmp/capturas_$vez"
  (cd "$tmp/capturas_$vez" && exec "$cuadros" "$limite" 900 "$tmp/fin") >"$tmp/cuadros_$vez.txt" &
  vigia=$!
  "$terminal" >"$tmp/programa_$vez.log" 2>&1 &
  pid=$!
  if ! espera_ventana "Ingrese su Nombre"; then cat "$tmp/programa_$vez.log" >&2; exit 1; fi
  # The keys go to the sign-in once the window manager has given it the focus.
  ventana=$(xdotool search --all --onlyvisible --pid "$pid" --name "Ingrese su Nombre" | head -n1)
  xdotool windowactivate --sync "$ventana" >/dev/null 2>&1 || xdotool windowfocus --sync "$ventana"
  xdotool key --delay 80 ctrl+a
  xdotool type --delay 60 DEMO
  xdotool key --delay 80 Tab
  xdotool type --delay 60 demo
  xdotool key --delay 80 Return
  if ! espera_ventana "Carga de Comprobantes"; then cat "$tmp/programa_$vez.log" >&2; exit 1; fi
  # The start's last notice goes, then the sales window is painted a moment
  # after it is on the screen.
  for _ in $(seq 600); do
    xdotool search --all --onlyvisible --pid "$pid" --name "^Terminal Punto de Venta$" >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 2
  touch "$tmp/fin"
  wait "$vigia"
  vigia=""
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  echo "--- sign-in $vez (ms, black squares inside windows, where)"
  cat "$tmp/cuadros_$vez.txt"
  if [ -n "${PDV_NEGRO_PPM:-}" ]; then
    rm -rf "${PDV_NEGRO_PPM}_$vez"
    mv "$tmp/capturas_$vez" "${PDV_NEGRO_PPM}_$vez"
  fi
  negras=$(sed -n 's/^cuadros_negros: [0-9]* grabs, \([0-9]*\) black.*/\1/p' "$tmp/cuadros_$vez.txt")
  if [ "${negras:-}" != 0 ]; then
    echo "ingreso_sin_negro: sign-in $vez showed ${negras:-an unknown number of} black frames" >&2
    fallas=$((fallas + 1))
  fi
done
exit $((fallas > 0))
