# Sourced by the build and test scripts: a Wine prefix of the project's own inside the build tree,
# an Xvfb display of its own, and a wineserver that is stopped again at the end.
# shellcheck shell=bash

WRENNA_ROOT=${WRENNA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
WRENNA_BUILD=${WRENNA_BUILD:-$WRENNA_ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$WRENNA_BUILD/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Registry settings of the prefix: a virtual desktop (frames, focus, no 2 s wait per hidden window),
# crashes end the process with an error code instead of opening the debugger, and the printing
# font maps to VL Gothic so that PDF text can be read back.
wine_prefix_settings() {
  local reg="$WINEPREFIX/wrenna-settings.reg"
  cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Wrenna"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Wrenna"="1024x768"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=""
"Auto"="0"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS Gothic"="VL Gothic"
"MS Mincho"="VL Gothic"
"MS PGothic"="VL Gothic"
"MS UI Gothic"="VL Gothic"
REG
  wine regedit /S "$reg" </dev/null >/dev/null 2>&1
}

# Debian's Wine looks for its own fonts beside the system's, not in /usr/share/wine/fonts where
# they are, so caption buttons lack their symbol font (Marlett) and show letters: the prefix's
# Fonts folder gets a link to it (the launcher scripts/wrenna does the same in the user's prefix).
wine_prefix_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" marlett
  [ ! -e "$fonts/marlett.ttf" ] || return 0
  for marlett in /usr/share/wine/fonts/marlett.ttf /usr/lib/wine/fonts/marlett.ttf; do
    if [ -f "$marlett" ]; then mkdir -p "$fonts" && ln -sf "$marlett" "$fonts/marlett.ttf"; return 0; fi
  done
}

# Creates the prefix when it is missing (about 10 s), then applies the settings once.
wine_prefix_init() {
  if [ ! -f "$WINEPREFIX/.wrenna-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
    wine_prefix_settings
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    touch "$WINEPREFIX/.wrenna-ready"
  fi
  wine_prefix_fonts
}

# Starts Xvfb on a display number no other program uses and exports DISPLAY.
xvfb_start() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${WRENNA_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
  WRENNA_XVFB_PID=$!
  local n=
  read -r n <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$n" ] || ! kill -0 "$WRENNA_XVFB_PID" 2>/dev/null; then
    echo "xvfb: Xvfb did not start (is the package xvfb installed?)" >&2
    WRENNA_XVFB_PID=
    return 1
  fi
  export DISPLAY=":$n"
}

xvfb_stop() {
  if [ -n "${WRENNA_XVFB_PID:-}" ]; then
    kill "$WRENNA_XVFB_PID" 2>/dev/null || true
    wait "$WRENNA_XVFB_PID" 2>/dev/null || true
    WRENNA_XVFB_PID=
  fi
}

# Starts a persistent wineserver and the prefix's services with every standard stream on
# /dev/null, so that no test run inherits them.
wine_server_start() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot </dev/null >/dev/null 2>&1 || true
}

wine_server_stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# Everything the window tests and tools need: the display, the prefix and the server; stopped
# again by wine_session_stop.
wine_session_start() {
  xvfb_start || return 1
  wine_prefix_init
  wine_server_start
}

wine_session_stop() {
  wine_server_stop
  xvfb_stop
}
