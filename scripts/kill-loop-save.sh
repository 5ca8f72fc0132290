#!/usr/bin/env bash
# The safe save under SIGKILL, round after round (slow: not part of CI; run it and record the figures).
#   scripts/kill-loop-save.sh editor [ROUNDS]   the editor's 上書き保存 under Wine (tools/win/save_driver.cpp)
#   scripts/kill-loop-save.sh cli [ROUNDS]      wrenna-cli convert to-crlf F F, in place, natively
#   scripts/kill-loop-save.sh cli-exe [ROUNDS]  the same with wrenna-cli.exe under Wine
# Each round loads (or reads) the target, changes it, saves it and is killed at a random moment
# of the save. The target is a symlink to a file with a second hard link and mode 0600. After the
# kill the target must hold the old content whole or the new content whole, or else the whole new
# content must be in the temporary file beside it ("NAME.wrenna-PID-N"); the link, the hard link
# and the mode must stay; the next save must leave no temporary file behind. Rounds alternate a
# longer and a shorter new content, so that both growing and cutting the file are killed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-editor}
rounds=${2:-200}
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
jobs=${WRENNA_JOBS:-$(nproc)}

case $mode in
  editor | cli-exe)
    cmake --preset windows -S "$root" -B "$WRENNA_BUILD/windows" >/dev/null || exit 1
    cmake --build "$WRENNA_BUILD/windows" -j "$jobs" --target wrenna_save_driver wrenna-cli >/dev/null || exit 1
    # shellcheck source=wine-env.sh
    . "$root/scripts/wine-env.sh"
    trap 'wine_session_stop' EXIT
    wine_session_start || exit 1
    ;;
  cli)
    cmake --preset native -S "$root" -B "$WRENNA_BUILD/native" >/dev/null || exit 1
    cmake --build "$WRENNA_BUILD/native" -j "$jobs" --target wrenna-cli >/dev/null || exit 1
    ;;
  *) echo "usage: $0 editor|cli|cli-exe [ROUNDS]" >&2; exit 2 ;;
esac

work=$(mktemp -d /tmp/wrenna-kill-XXXXXX)
mkfifo "$work/idle"
trap 'rm -rf "$work"; [ "$mode" = cli ] || wine_session_stop' EXIT
winpath() { echo "Z:${1//\//\\}"; }
mkdir "$work/real"
target=$work/novel.txt real=$work/real/novel.txt

# Two contents: for the editor two Shift_JIS texts under its 59999 bytes, for the cli an LF text of
# some MB (the old content) and its CR LF form (the new one), each also in a longer and a shorter size.
if [ "$mode" = editor ]; then
  python3 - "$work" <<'PY'
import sys
line = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\r\n".encode("cp932")
open(sys.argv[1] + "/a", "wb").write((line * 1000)[:59000])
open(sys.argv[1] + "/b", "wb").write((b"short " + line) * 200)
PY
else
  python3 - "$work" <<'PY'
import sys
line = "吾輩は猫である。名前はまだ無い。\n".encode("cp932")
open(sys.argv[1] + "/a", "wb").write(line * 200000)
open(sys.argv[1] + "/b", "wb").write(line * 60000)
PY
fi

case $mode in
  editor) run_save() { wine "$WRENNA_BUILD/windows/wrenna_save_driver.exe" "$(winpath "$target")" "$(winpath "$1")"; } ;;
  cli) run_save() { echo saving; exec "$WRENNA_BUILD/native/wrenna-cli" convert to-crlf "$target" "$target"; } ;;
  cli-exe) run_save() { echo saving; exec wine "$WRENNA_BUILD/windows/wrenna-cli.exe" convert to-crlf "$target" "$target"; } ;;
esac

# The content a save in round i writes (new) over the old one.
contents() {
  local long=$work/a short=$work/b
  if [ $(($1 % 2)) -eq 0 ]; then old=$short new=$long; else old=$long new=$short; fi
  if [ "$mode" != editor ]; then
    # The cli converts the old content to CR LF: the new content is the old one's CR LF form.
    [ -f "$old.crlf" ] || sed 's/$/\r/' "$old" > "$old.crlf"
    new=$old.crlf
  fi
}

# The temporary files in the target's real folder.
leftovers() { find "$work/real" -maxdepth 1 -type f ! -name novel.txt ! -name other-name.txt | sort; }

# Sets the target up: a symlink to real/novel.txt, which has a second name and mode 0600.
contents 1
cp "$old" "$real" && chmod 600 "$real" && ln "$real" "$work/real/other-name.txt" && ln -s real/novel.txt "$target"
inode=$(stat -c %i "$real")

# One save killed with SIGKILL at a random moment of the first window_us microseconds after it
# begins (KILL_WINDOW_US; the editor's save of 59000 bytes under Wine is over within about 1 ms of
# its "saving", the cli's in-place convert of 6.6 MB takes about 20 ms, 40-100 ms with Wine's start).
case $mode in editor) window_us=1500 ;; cli) window_us=30000 ;; cli-exe) window_us=80000 ;; esac
window_us=${KILL_WINDOW_US:-$window_us}
killed_save() {
  local fifo=$work/fifo delay
  rm -f "$fifo" && mkfifo "$fifo"
  run_save "$new" >"$fifo" 2>/dev/null &
  local pid=$!
  exec 3<"$fifo" 4<>"$work/idle"
  read -r _ <&3
  delay=$(printf '0.%06d' $(((RANDOM * 32768 + RANDOM) % window_us)))
  read -r -t "$delay" _ <&4  # a sleep without starting a process: nothing ever comes on fd 4
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exec 3<&- 4<&-
}

# One save that is not killed: must succeed and leave no temporary file.
clean_save() {
  case $mode in
    editor) run_save "$new" >/dev/null 2>&1 ;;
    *) (run_save >/dev/null 2>&1) ;;
  esac
}

count_old=0 count_new=0 count_copy=0 count_leftover=0 bad=0
for round in $(seq 1 "$rounds"); do
  contents "$round"
  cat "$old" > "$target"  # through the link: the same file gets the old content
  killed_save
  verdict=
  if cmp -s "$real" "$old"; then verdict=old; count_old=$((count_old + 1))
  elif cmp -s "$real" "$new"; then verdict=new; count_new=$((count_new + 1))
  else
    for file in $(leftovers); do cmp -s "$file" "$new" && verdict="copy $file"; done
    if [ -n "$verdict" ]; then count_copy=$((count_copy + 1)); else verdict=LOST; bad=$((bad + 1)); fi
  fi
  [ -L "$target" ] && [ "$(readlink "$target")" = real/novel.txt ] || { echo "round $round: the symlink is gone"; bad=$((bad + 1)); }
  [ "$(stat -c %i:%h:%a "$real")" = "$inode:2:600" ] || { echo "round $round: $(stat -c 'inode %i, %h links, mode %a' "$real")"; bad=$((bad + 1)); }
  if [ -n "$(leftovers)" ]; then
    count_leftover=$((count_leftover + 1))
    [ "${verdict%% *}" = copy ] && cat "$old" > "$target"  # a cut target: the next save starts again from the old text
    clean_save || { echo "round $round: the save after the kill failed"; bad=$((bad + 1)); }
    [ -z "$(leftovers)" ] || { echo "round $round: left after the next save: $(leftovers)"; bad=$((bad + 1)); }
    cmp -s "$real" "$new" || { echo "round $round: the save after the kill wrote something else"; bad=$((bad + 1)); }
  fi
  [ "${verdict}" = LOST ] && echo "round $round: neither content is whole anywhere"
done
echo "kill-loop-save $mode: $rounds rounds: $count_old old whole, $count_new new whole, $count_copy cut target with the whole new content in the temporary file; $count_leftover left a temporary file, removed by the next save; $bad faults"
[ "$bad" -eq 0 ]
