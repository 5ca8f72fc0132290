#!/usr/bin/env bash
# Builds the Windows package build/windows/Wrenna-VERSION-win64.zip: wrenna.exe, wrenna-cli.exe, the
# READMEs and the licence, ready to unzip and run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build=${WRENNA_BUILD:-$root/build}/windows
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "${WRENNA_JOBS:-$(nproc)}" --target wrenna wrenna-cli
(cd "$build" && cpack -G ZIP >/dev/null)
ls "$build"/Wrenna-*-win64.zip
