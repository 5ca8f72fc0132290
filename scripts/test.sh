#!/usr/bin/env bash
# Builds everything and runs every test: the core's tests natively (ASan, UBSan), a short run of
# every fuzz target, the packages (scripts/package.sh, scripts/check-package.sh), wrenna-cli's
# convert tests again with the Windows exe, and last the window tests in-process under Wine on an
# Xvfb display of their own.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh || exit 1

export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
jobs=${WRENNA_JOBS:-$(nproc)}
status=0

step() { echo; echo "== $*"; }

step "native build"
cmake --preset native -B "$WRENNA_BUILD/native" >/dev/null || exit 1
cmake --build "$WRENNA_BUILD/native" -j "$jobs" || exit 1
step "windows build"
cmake --preset windows -B "$WRENNA_BUILD/windows" >/dev/null || exit 1
cmake --build "$WRENNA_BUILD/windows" -j "$jobs" || exit 1

# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=cups-env.sh
. "$root/scripts/cups-env.sh"
cleanup() { wine_session_stop; cups_stop; }
trap cleanup EXIT
trap 'exit 1' INT TERM

step "native tests"
ctest --test-dir "$WRENNA_BUILD/native" --output-on-failure -j "$jobs" --timeout 300 || status=1

step "fuzz targets, ${WRENNA_FUZZ_SECONDS:-30} s each"
bash scripts/fuzz.sh "${WRENNA_FUZZ_SECONDS:-30}" || status=1

step "Wine session"
# The printer queue first: Wine lists the printers when it starts. As root it must work.
cups_start || { [ "$(id -u)" -ne 0 ] || status=1; }
wine_session_start || exit 1

step "packages: the zip and the .deb, checked and (as root) installed"
bash scripts/package.sh || status=1
bash scripts/check-package.sh || status=1

step "wrenna-cli convert tests with the Windows exe under Wine"
# As for the window tests below, a failed run gets one more: a real fault fails twice.
cli_exe_tests() {
  WRENNA_CLI="wine $WRENNA_BUILD/windows/wrenna-cli.exe" "$WRENNA_BUILD/native/wrenna_core_tests" \
    --gtest_filter='CliConvertTest.*' --gtest_brief=1
}
cli_exe_tests || { echo "wrenna-cli convert tests under Wine: one more run"; cli_exe_tests; } || status=1

# Last, so that the output ends with CTest's summary lines. On a heavily loaded machine a test's
# Wine process has now and then ended within its first few milliseconds, with no output; a failed
# test gets one more run, so a real fault fails twice.
step "window tests under Wine"
ctest --test-dir "$WRENNA_BUILD/windows" --output-on-failure --timeout 120 --repeat until-pass:2 || status=1
exit $status
