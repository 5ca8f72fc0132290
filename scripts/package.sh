#!/usr/bin/env bash
# Builds the packages, one command on a fresh clone:
#   build/windows/Wrenna-VERSION-win64.zip  wrenna.exe, wrenna-cli.exe (stripped), the READMEs, a
#                                           README.txt for Notepad and the licence, in a versioned folder;
#   build/windows/wrenna_VERSION_amd64.deb  the editor with its launcher, the native wrenna-cli,
#                                           a desktop entry, icons and manual pages.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=${WRENNA_BUILD:-$root/build}
jobs=${WRENNA_JOBS:-$(nproc)}
# The native wrenna-cli, stripped, for the Debian package.
cmake --preset native -B "$build/native" >/dev/null
cmake --build "$build/native" -j "$jobs" --target wrenna-cli >/dev/null
mkdir -p "$build/windows/linux"
strip --strip-unneeded --remove-section=.comment -o "$build/windows/linux/wrenna-cli" "$build/native/wrenna-cli"
cmake --preset windows -B "$build/windows" -DWRENNA_LINUX_CLI="$build/windows/linux/wrenna-cli" >/dev/null
cmake --build "$build/windows" -j "$jobs" --target wrenna wrenna-cli wrenna_package_files >/dev/null
(cd "$build/windows" && cpack >/dev/null)
ls "$build/windows"/Wrenna-*-win64.zip "$build/windows"/wrenna_*_amd64.deb
