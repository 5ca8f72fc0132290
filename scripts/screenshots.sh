#!/usr/bin/env bash
# Makes the README's pictures from the running program: the editor with Japanese text, the counter
# window, the manuscript preview, the settings editor, the Open dialog with its preview, a printed
# page and a printed manuscript sheet.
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
# The first page of a PDF as docs/images/NAME.png at DPI (50 unless given), framed; the PDF is
# removed.
render_page() {
  [ -n "$2" ] || return 0
  pdftoppm -r "${3:-50}" -png -f 1 -l 1 -singlefile "$2" "docs/images/$1"
  convert "docs/images/$1.png" -bordercolor "#888888" -border 1 "docs/images/$1.png"
  rm -f "$2"
  echo "screenshots: docs/images/$1.png"
}

for scene in editor counter preview settings open printed; do
  for _ in $(seq 600); do [ -f "$work/signals/$scene.ready" ] && break; sleep 0.1; done
  [ -f "$work/signals/$scene.ready" ] || { echo "screenshots: the program never showed $scene" >&2; exit 1; }
  if [ "$scene" = printed ]; then
    render_page print "$(cups_printed_pdf)"  # the document's pages; the sheets are printed next
  else
    sleep 0.5
    import -window root "docs/images/$scene.png"
    echo "screenshots: docs/images/$scene.png"
  fi
  touch "$work/signals/$scene.done"
done
wait "$driver" || true
render_page sheet-print "$(cups_printed_pdf)" 100  # small glyphs drift at 50 dpi
