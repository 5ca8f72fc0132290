#!/usr/bin/env bash
# Drives the real wrenna.exe under Wine with xdotool, as a user would: the keys of the menu
# commands (Ctrl+O, Ctrl+S, Ctrl+F, F3, Ctrl+H, Ctrl+P), the editing keys of the platform's edit
# control (Shift+Delete, Shift+Insert, Ctrl+Insert, Ctrl+Backspace), double-click on a Japanese
# word, the right-click menu, undo by words and the print of long paragraphs; each checked by its
# effect: the saved file, the window titles, the printed PDF.
#   scripts/blackbox-keys.sh [OUTDIR]    (screenshots and the printed page go to OUTDIR)
# Not part of scripts/test.sh: it depends on the timing of a real X session. It uses a Wine
# prefix of its own, so that window test runs beside it do not stop its wineserver.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
export WINEPREFIX=$WRENNA_BUILD/wineprefix-blackbox
out=$(realpath -m "${1:-$WRENNA_BUILD/blackbox}")
mkdir -p "$out"
cmake --build "$WRENNA_BUILD/windows" -j "${WRENNA_JOBS:-4}" --target wrenna >/dev/null || exit 1
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
# shellcheck source=cups-env.sh
. "$root/scripts/cups-env.sh"
work=$(mktemp -d /tmp/wrenna-blackbox.XXXXXX)
exe_pid=
cleanup() {
  [ -n "$exe_pid" ] && kill "$exe_pid" 2>/dev/null
  wine_session_stop
  cups_stop
  rm -rf "$work"
}
trap cleanup EXIT
cups_start || echo "blackbox: no print queue; the print check is skipped" >&2
wine_session_start || exit 1

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok    $1"
  else
    echo "FAIL  $1"
    echo "      expected: ${2:0:240}"
    echo "      actual:   ${3:0:240}"
    failures=$((failures + 1))
  fi
}
check_that() {  # check_that WHAT COMMAND...: ok when the command succeeds
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    failures=$((failures + 1))
  fi
}
sjis() { printf '%b' "$1" | iconv -f UTF-8 -t CP932; }
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 50 "$1"; sleep 0.3; }
# The id of the first window whose name matches (a regular expression), waiting up to 5 s.
window_named() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
has_window() { window_named "$1" >/dev/null; }
no_window() { [ -z "$(xdotool search --name "$1" 2>/dev/null)" ]; }
title() { xdotool getwindowname "$main" 2>/dev/null; }
# Moves the pointer to x, y pixels from the main window's top left corner, then runs the rest
# of the arguments as an xdotool command there (a click).
at() {
  xdotool mousemove $((main_x + $1)) $((main_y + $2))
  shift 2
  [ $# -eq 0 ] || xdotool "$@"
}
# Ctrl+S, and OK to the box that says the file was written.
save() {
  key ctrl+s
  window_named '終了しました' >/dev/null || echo "      (no box after Ctrl+S)"
  sleep 0.5
  key Return
}
# The file bytes as hex, for comparison.
hex() { xxd -p "$1" | tr -d '\n'; }

# Starts the editor and loads file (a Unix path) through Ctrl+O and the Open dialog.
start_and_load() {
  (cd "$work" && exec wine "$WRENNA_BUILD/windows/wrenna.exe" >/dev/null 2>&1) &
  exe_pid=$!
  main=$(window_named '^Wrenna$') || { echo "FAIL  the editor did not start"; exit 1; }
  # The editor opens at a quarter of the screen: of the 1024 x 768 virtual desktop, at 256, 192.
  main_x=256 main_y=192
  at 150 150 click 1; sleep 0.3; xdotool click 1; sleep 0.3
  key shift  # the first non-ASCII character typed after start is lost unless a key came first
  key ctrl+o
  window_named 'Select file|開く|ファイルを開く' >/dev/null || { echo "FAIL  Ctrl+O opened no Open dialog"; return; }
  type_text "Z:${1//\//\\}"
  key Return
  sleep 1
  check "Ctrl+O loads the file: the title names it" "[Wrenna]-Z:${1//\//\\}" "$(title)"
}

quit() {
  kill "$exe_pid" 2>/dev/null
  wait "$exe_pid" 2>/dev/null
  exe_pid=
}

# Rows of the text, from the window's top left: row 1 at y 56, row 2 at y 73; x 14 is the
# first character.
row1=56 row2=73

sjis 'alpha beta\r\n静かだった夜、彼はカタカナの本を読んだ。\r\n' > "$work/story.txt"
start_and_load "$work/story.txt"

# Double-click on か: 静かだった is one word, and typing replaces it.
at 31 $row2 click --repeat 2 --delay 80 1; sleep 0.4
import -window root "$out/double-click.png"
type_text X

# The right-click menu with nothing selected (the caret moves to the click), then Cut of a
# selection and Paste at the end of the line.
at 60 $row1 click 3; sleep 0.8
import -window root "$out/context-menu.png"
key Escape
key ctrl+Home shift+ctrl+Right     # selects "alpha "
at 20 $row1 click 3; sleep 0.8     # inside the selection: it stays
key t                              # 切り取り(T)
key End
at 300 $row1 click 3; sleep 0.8    # right of the line's end: the caret goes there
key p                              # 貼り付け(P): "betaalpha "

# The editing keys.
key space; type_text gamma
key ctrl+BackSpace                 # "gamma" goes
key shift+Home shift+Delete        # cuts the line
key shift+Insert shift+Insert      # pastes it twice
key ctrl+Home shift+ctrl+Right ctrl+Insert
key ctrl+End shift+Insert          # the copied word at the end of the text
# Undo by words: Ctrl+Z takes back the last word only.
type_text ' one two'
key ctrl+z
# A pause of more than a second ends the step too.
type_text x; sleep 1.5; type_text y
key ctrl+z                         # takes back y only
# The right-click menu from the keyboard (Shift+F10), at the caret: its Undo.
type_text zz
key shift+F10; sleep 0.5
key u
save
expected=$(sjis 'betaalpha  betaalpha  \r\nX夜、彼はカタカナの本を読んだ。\r\nbetaalpha   one x' | xxd -p | tr -d '\n')
check "editing keys, right-click menu, double-click, undo and a pause, saved with Ctrl+S" "$expected" \
  "$(hex "$work/story.txt" | sed 's/00$//')"

# Ctrl+F opens the Find dialog; its own keys still work in it (typing, Enter); F3 finds the next
# hit from inside it; Escape closes it; Ctrl+H opens the Replace dialog.
key ctrl+Home
key ctrl+f
check_that "Ctrl+F opens the Find dialog" has_window '^(検索|Find)$'
type_text beta
key Return                          # the first "beta", at the start
key F3                              # the next one
key Escape
check_that "Escape closes it" no_window '^(検索|Find)$'
type_text Z                         # replaces the hit F3 selected
save
expected=$(sjis 'betaalpha  Zalpha  \r\nX夜、彼はカタカナの本を読んだ。\r\nbetaalpha   one x' | xxd -p | tr -d '\n')
check "Ctrl+F, Enter and F3 select the second hit" "$expected" "$(hex "$work/story.txt" | sed 's/00$//')"
key ctrl+h
check_that "Ctrl+H opens the Replace dialog" has_window '置換|Replace'
key Escape
quit

# Printing long paragraphs with Ctrl+P: every character comes back from the PDF.
if [ -n "${WRENNA_PRINT_DIR:-}" ]; then
  story=
  for n in 1 2 3 4; do
    paragraph="第${n}段落。"
    for _ in $(seq 6); do paragraph+="吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"; done
    story+="$paragraph"$'\r\n'
  done
  printf '%s' "$story" | iconv -f UTF-8 -t CP932 > "$work/long.txt"
  start_and_load "$work/long.txt"
  key ctrl+p
  window_named '^(印刷|Print)$' >/dev/null && key Return
  pdf=$(cups_printed_pdf)
  if [ -n "$pdf" ]; then
    printed=$(pdftotext -enc UTF-8 "$pdf" - | tr -d ' \n\r\t\f')
    check "Ctrl+P prints every character of the long paragraphs" "$(printf '%s' "$story" | tr -d ' \n\r\t\f')" "$printed"
    pdftoppm -png -r 60 -f 1 -l 1 "$pdf" "$out/printed-page"
  else
    echo "FAIL  Ctrl+P printed nothing"
    failures=$((failures + 1))
  fi
  quit
fi

echo "blackbox: $failures failed; screenshots in $out"
[ "$failures" -eq 0 ]
