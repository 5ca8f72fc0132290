#!/usr/bin/env bash
# Builds the editor and starts it: under Wine on Linux (with an Xvfb display of its own when
# there is no display), or the exe itself on Windows.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
case "$(uname -s)" in
  MINGW*|MSYS*|CYGWIN*)
    cmake --preset windows && cmake --build --preset windows --target wrenna
    exec build/windows/wrenna.exe ;;
esac
bash scripts/setup.sh
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
cmake --preset windows -B "$WRENNA_BUILD/windows" >/dev/null
cmake --build "$WRENNA_BUILD/windows" -j "${WRENNA_JOBS:-$(nproc)}" --target wrenna
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start
  echo "run: no display; the editor runs on the Xvfb display $DISPLAY"
  trap 'wine_server_stop; xvfb_stop' EXIT
  trap 'exit 130' INT TERM
fi
wine_prefix_init
wine "$WRENNA_BUILD/windows/wrenna.exe"
