#!/usr/bin/env bash
# Runs the window tests (optionally a GoogleTest filter) under Wine on an Xvfb display of its
# own, without CTest: scripts/wintest.sh 'MainWindowTest.*'. Builds the windows tree first.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
cmake --preset windows -S "$root" -B "$WRENNA_BUILD/windows" >/dev/null || exit 1
cmake --build "$WRENNA_BUILD/windows" -j "${WRENNA_JOBS:-$(nproc)}" --target wrenna_wintests >/dev/null || exit 1
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=cups-env.sh
. "$root/scripts/cups-env.sh"
trap 'wine_session_stop; cups_stop' EXIT
trap 'exit 1' INT TERM
cups_start || echo "wintest: no print queue; the printing tests are skipped" >&2
wine_session_start || exit 1
wine "$WRENNA_BUILD/windows/wrenna_wintests.exe" ${1:+--gtest_filter="$1"}
