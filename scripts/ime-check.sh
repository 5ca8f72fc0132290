#!/usr/bin/env bash
# Types Japanese through a real input method into the running editor and checks what arrives:
# uim's XIM bridge with the Anthy engine, a window manager (openbox) on a private Xvfb display,
# the editor started with XMODIFIERS=@im=uim, romaji typed with xdotool. Not part of CI (it
# depends on timing and on the input method's state); run it by hand:
#   scripts/ime-check.sh            prints one line per check and ends with the count of failures
#   scripts/ime-check.sh --stale    also returns to the document after the Find dialog (5b), which
#                                   ends the editor under Wine 8: see there
# Screenshots of the composition (also in a wrapped paragraph) and of the Find dialog go to
# $WRENNA_BUILD/ime-check/.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
bash "$root/scripts/setup.sh" || exit 1
cmake --preset windows -S "$root" -B "$WRENNA_BUILD/windows" >/dev/null || exit 1
cmake --build "$WRENNA_BUILD/windows" -j "${WRENNA_JOBS:-$(nproc)}" --target wrenna wrenna_ime_probe >/dev/null || exit 1

export XMODIFIERS=@im=uim
# shellcheck source=wine-env.sh
. "$root/scripts/wine-env.sh"
work=$WRENNA_BUILD/ime-check
rm -rf "$work" && mkdir -p "$work/run"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wine_session_stop
}
trap cleanup EXIT
trap 'exit 1' INT TERM
wine_session_start || exit 1
openbox >"$work/openbox.log" 2>&1 & pids+=($!)
sleep 1
uim-xim --engine=anthy-utf8 >"$work/uim.log" 2>&1 & pids+=($!)
sleep 1
(cd "$work/run" && exec wine "$WRENNA_BUILD/windows/wrenna.exe") >"$work/wrenna.log" 2>&1 & pids+=($!)

probe() { wine "$WRENNA_BUILD/windows/wrenna_ime_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
for _ in $(seq 50); do [ "$(probe text)" = "" ] && break; sleep 0.2; done
# Windows screen coordinates are relative to the virtual desktop's X window.
read -r dx dy < <(xdotool search --name "Wine desktop" getwindowgeometry | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p' | head -1)

failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "PASS $1"; else echo "FAIL $1: expected ${2:0:80}, got ${3:0:80}"; failures=$((failures + 1)); fi
}
settle() { sleep "${1:-0.6}"; }
# Clicks at a Windows screen point (twice, apart enough not to be a double click: the first click
# may only activate) and wakes the keyboard.
click_at() { xdotool mousemove $(($1 + dx)) $(($2 + dy)) click 1; settle 0.8; xdotool click 1; settle 0.3; xdotool key shift; }
click_caret() { read -r cx cy ch < <(probe caret); click_at "$((cx + 1))" "$((cy + ch / 2))"; }
# The caret's row, from the caret 40 pixels left to 240 right, as a picture.
caret_row() {
  read -r cx cy ch < <(probe caret)
  import -window root -crop "280x$((ch + 2))+$((cx + dx - 40))+$((cy + dy - 1))" +repage "$1"
}
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" != "0" ]; }
compose() { xdotool type --delay 60 "$1"; settle; }
# Turns the input method on for the focused field (each window has its own input context): an
# "a" that reaches the field (read by `probe FIELD`) means it was off.
ensure_ime() {
  local before
  before=$(probe "$1")
  xdotool type a; settle
  if [ "$(probe "$1")" != "$before" ]; then xdotool key BackSpace shift+space; else xdotool key Escape; fi
  settle
}

nihongo=93FA967B8CEA  # 日本語

# 0. A composition in the middle of a wrapped paragraph flows on over the rows below: its
# cursor goes down a row or more; Esc brings the caret back to its row. (It comes first: after
# the checks below, Wine 8's XIM bridge ends the editor with an access violation in a system
# call as the next composition starts, with or without the wrapped layout: see 5b.)
paragraph=$(for _ in $(seq 12); do printf '今日は朝から雨だった。駅までの道は静かで、誰もいない。'; done | iconv -t CP932 | xxd -p -u | tr -d '\n')
probe set "$paragraph"
probe select 300 300
click_caret
ensure_ime text
read -r _ y0 _ < <(probe caret)
compose nihongonobunshouwonyuuryokushiteirutokorodesu
read -r _ y1 _ < <(probe caret)
import -window root "$work/wrapped-composition.png"
check "a composition in a wrapped paragraph leaves the text unchanged" "$paragraph" "$(probe text)"
if [ "$y1" -gt "$y0" ]; then echo "PASS the composition wraps on to the next row ($y0 -> $y1)"
else echo "FAIL the composition wraps on to the next row: caret at $y0, then $y1"; failures=$((failures + 1)); fi
xdotool key space; settle
import -window root "$work/wrapped-converted.png"
xdotool key Escape; settle; xdotool key Escape; settle
read -r _ y2 _ < <(probe caret)
check "Esc gives the caret its row back" "$y0" "$y2"
check "Esc leaves the paragraph unchanged" "$paragraph" "$(probe text)"

# 1. The composition is drawn at the caret before anything is committed.
probe fill 2
click_caret
ensure_ime text
caret_row "$work/before.png"
compose nihongo
caret_row "$work/composing.png"
import -window root "$work/composition.png"
check "composition leaves the text unchanged" 6161 "$(probe text)"
if differs "$work/before.png" "$work/composing.png"; then echo "PASS composition drawn at the caret"
else echo "FAIL composition drawn at the caret: the pixels did not change"; failures=$((failures + 1)); fi
# 2. Converted and committed: the right bytes, once.
xdotool key space; settle
import -window root "$work/converted.png"
xdotool key Return; settle
check "commit gives the bytes of 日本語" "6161$nihongo" "$(probe text)"

# 3. Esc cancels: the text and the screen are as before.
caret_row "$work/before-esc.png"
compose nihongo
xdotool key Escape; settle
caret_row "$work/after-esc.png"
check "Esc leaves the text unchanged" "6161$nihongo" "$(probe text)"
if differs "$work/before-esc.png" "$work/after-esc.png"; then echo "FAIL Esc: the composition is still drawn"; failures=$((failures + 1))
else echo "PASS Esc removes the composition from the screen"; fi

# 3b. Focus leaving during a composition: Wine's XIM bridge does not complete it when asked
# (CPS_COMPLETE); it keeps the text and commits it with the next one, once, in whatever field.
before=$(probe text)
compose nihongo; xdotool key space; settle
probe command 230; settle 1
xdotool key Escape; settle
click_caret
xdotool type ka; settle; xdotool key Return; settle
check "focus loss neither loses nor doubles the composition" "${before}93FA967B8CEA82A9" "$(probe text)"

# 4. A commit at the limit is cut on a character: room for one of three characters, then none.
probe fill 59998
click_caret
compose nihongo; xdotool key space; settle; xdotool key Return; settle
text=$(probe text)
check "commit at 59998 bytes keeps one whole character" "59998 93FA" "$(( ${#text} / 2 - 2 )) ${text: -4}"
probe fill 59999
click_caret
compose nihongo; xdotool key space; settle; xdotool key Return; settle
text=$(probe text)
check "commit at 59999 bytes adds nothing" "59999 61" "$(( ${#text} / 2 )) ${text: -2}"

# 5. The same typing into the Find dialog's field finds the hit.
probe fill 0
click_caret
compose nihongo; xdotool key space; settle; xdotool key Return; settle
xdotool type "ab"; settle
probe select 0 0
probe command 230; settle 1
read -r fx fy < <(probe point find)
click_at "$fx" "$fy"
ensure_ime find
compose nihongo; xdotool key space; settle; xdotool key Return; settle
check "typed into the Find dialog" "$nihongo" "$(probe find)"
import -window root "$work/find.png"
xdotool key Return; settle  # Find Next, the default button
check "the Find dialog finds the typed text" "0 6" "$(probe selection)"
xdotool key Escape; settle

# 5b. (--stale) Back to the document after the Find dialog. The "ab" typed above, the input
# method on, is a composition ("あb") still open as the dialog takes the focus. Wine 8 completes
# it in the shared input context (CPS_COMPLETE; the result goes to the window that has the focus
# by then) but never resets the document window's XIM context, so uim keeps the two characters
# there, while the bridge keeps one composition buffer for all windows and the dialog's
# composition empties it. The document's next preedit draw then replaces two characters of an
# empty buffer (winex11 X11DRV_ImmSetInternalString( 0, 2, ...), a length of -4 bytes) and the
# editor dies with an access violation in the system call that reads X events (WINEDEBUG=+seh,+xim
# shows it). A CPS_CANCEL after the CPS_COMPLETE does reset an XIM context, but the dialog's:
# at WM_KILLFOCUS the input context already belongs to the window taking the focus. Completing
# and cancelling before the command moves the focus (tried, WINEDEBUG=+imm,+xim) does not help
# either: the bridge's own copy of the preedit text (the buffer X11DRV_ImmSetInternalString edits)
# is emptied only by the input method's preedit callbacks; CPS_COMPLETE hands the text to the
# window without them, the XmbResetIC of CPS_CANCEL makes uim send none, and uim commits the text
# once more with the next composition (the text doubled), while the stale two characters still
# end the process at the next composition in the document.
if [ "${1:-}" = --stale ]; then
  probe fill 2
  click_caret
  compose nihongo; xdotool key space; settle; xdotool key Return; settle
  check "a composition in the document after the Find dialog" "6161$nihongo" "$(probe text)"
  [ "$(probe text)" = "no editor" ] && { echo "ime-check: $failures failed; the editor has ended"; exit 1; }
fi

# 6. The settings editor takes it.
probe command 305; settle 1
read -r sx sy < <(probe point settings)
click_at "$sx" "$sy"
xdotool key ctrl+End; settle 0.2
ensure_ime settings
compose nihongo; xdotool key space; settle; xdotool key Return; settle
settings=$(probe settings)
check "typed into the settings editor" "$nihongo" "${settings: -12}"
import -window root "$work/settings.png"

echo "ime-check: $failures failed; screenshots in $work"
exit $((failures > 0))
