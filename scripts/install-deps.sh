#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: when everything is already there it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config mold
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
  libgl-dev libxkbcommon-dev libxcb1-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev tdsodbc libsqliteodbc
  libcurl4-openssl-dev libssl-dev libarchive-dev
  socat xvfb xauth poppler-utils python3-pyftpdlib python3-aiosmtpd openssl
  openbox xdotool x11-utils imagemagick
  clang libclang-rt-14-dev llvm
  qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Another install (a second CI run, the system's own updates) may hold the package
# manager's locks for a while: wait for it, within a bound, instead of failing at
# once. apt waits by itself for the dpkg lock; the package lists' lock it does not,
# so a refusal for a lock is retried here.
LOCK_WAIT="${PDV_APT_LOCK_WAIT:-900}"
apt_con_espera() {
  local limite=$(( $(date +%s) + LOCK_WAIT )) salida rc avisado=0
  salida="$(mktemp)"
  while true; do
    # pipefail: the pipeline fails with apt's status, not tee's.
    if $SUDO apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1 | tee "$salida"; then rc=0; else rc=$?; fi
    if [ "$rc" -eq 0 ]; then rm -f "$salida"; return 0; fi
    if ! grep -qiE 'could not get lock|unable to lock|unable to acquire|is another process using it' "$salida"; then
      rm -f "$salida"; return "$rc"
    fi
    if [ "$(date +%s)" -ge "$limite" ]; then
      echo "install-deps: the package manager stayed locked by another process for ${LOCK_WAIT} s; giving up" >&2
      rm -f "$salida"; return "$rc"
    fi
    if [ "$avisado" -eq 0 ]; then
      echo "install-deps: the package manager is busy with another install; waiting for it (at most ${LOCK_WAIT} s)..."
      avisado=1
    fi
    sleep 10
  done
}

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_con_espera update -qq
apt_con_espera install -y --no-install-recommends "${missing[@]}"
