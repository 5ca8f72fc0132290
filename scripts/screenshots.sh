#!/usr/bin/env bash
# Makes the README's pictures from the running program: the editor with Japanese text, the counter
# window, the settings editor, the Open dialog with its preview, and a printed page.
#   scripts/screenshots.sh     (writes docs/images/*.png)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
cmake --preset windows -B "$WRENNA_BUILD/windows" >/dev/null
cmake --build "$WRENNA_BUILD/windows" -j "${WRENNA_JOBS:-$(nproc)}" --target wrenna_screenshots >/dev/null

export WRENNA_XVFB_SCREEN=1024x768x24  # the size of the prefix's virtual desktop
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=cups-env.sh
. "$root/scripts/cups-env.sh"
work=$(mktemp -d /tmp/wrenna-shots.XXXXXX)
cleanup() { wine_session_stop; cups_stop; rm -rf "$work"; }
trap cleanup EXIT

cups_start || echo "screenshots: no printer queue; the printed page is left out" >&2
wine_session_start || exit 1

mkdir -p "$work/signals" "$work/samples" docs/images
sed 's/$/\r/' docs/samples/manuscript.txt | iconv -f UTF-8 -t CP932 > "$work/samples/manuscript.txt"
winpath() { echo "Z:${1//\//\\}"; }

wine "$WRENNA_BUILD/windows/wrenna_screenshots.exe" "$(winpath "$work/signals")" "$(winpath "$work/samples")" &
driver=$!
for scene in editor counter settings open; do
  for _ in $(seq 600); do [ -f "$work/signals/$scene.ready" ] && break; sleep 0.1; done
  [ -f "$work/signals/$scene.ready" ] || { echo "screenshots: the program never showed $scene" >&2; exit 1; }
  sleep 0.5
  import -window root "docs/images/$scene.png"
  echo "screenshots: docs/images/$scene.png"
  touch "$work/signals/$scene.done"
done
wait "$driver" || true

if [ -n "${WRENNA_PRINT_DIR:-}" ]; then
  for _ in $(seq 200); do ls "$WRENNA_PRINT_DIR"/*.pdf >/dev/null 2>&1 && break; sleep 0.1; done
  pdf=$(ls "$WRENNA_PRINT_DIR"/*.pdf 2>/dev/null | head -n 1)
  if [ -n "$pdf" ]; then
    sleep 1
    pdftoppm -r 50 -png -f 1 -l 1 -singlefile "$pdf" docs/images/print
    convert docs/images/print.png -bordercolor "#888888" -border 1 docs/images/print.png
    echo "screenshots: docs/images/print.png"
  fi
fi
