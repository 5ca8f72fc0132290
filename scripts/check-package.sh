#!/usr/bin/env bash
# Checks the packages that scripts/package.sh made, as a user gets them:
#  - the .deb lists the files it must carry, and lintian reports no errors;
#  - the zip holds the versioned folder with stripped exes and a README.txt in code page 932 with
#    CR LF, and its wrenna-cli.exe runs under Wine;
#  - as root: the .deb installs with apt-get, wrenna-cli runs from /usr/bin, and /usr/bin/wrenna,
#    started by a user who is not root on a fresh prefix, opens the editor's main window (found,
#    then closed); so does the zip's wrenna.exe in that prefix. The package is removed again.
# Needs DISPLAY (an Xvfb) and, for the zip's wrenna-cli.exe, a Wine prefix (scripts/wine-env.sh).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WRENNA_BUILD:-$root/build}/windows
status=0
fail() { echo "check-package: $*" >&2; status=1; }
work=$(mktemp -d /tmp/wrenna-package-check.XXXXXX)
chmod 755 "$work"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

deb=$(ls "$build"/wrenna_*_amd64.deb 2>/dev/null | head -n 1)
zip=$(ls "$build"/Wrenna-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$deb" ] && [ -n "$zip" ] || { echo "check-package: run scripts/package.sh first" >&2; exit 1; }
version=$(basename "$deb" | sed 's/^wrenna_\(.*\)_amd64\.deb$/\1/')

echo "check-package: $(basename "$deb")"
listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/wrenna /usr/bin/wrenna-cli /usr/lib/wrenna/wrenna.exe /usr/share/applications/wrenna.desktop \
    /usr/share/icons/hicolor/32x32/apps/wrenna.png /usr/share/icons/hicolor/48x48/apps/wrenna.png \
    /usr/share/icons/hicolor/256x256/apps/wrenna.png /usr/share/man/man1/wrenna.1.gz \
    /usr/share/man/man1/wrenna-cli.1.gz /usr/share/doc/wrenna/README.md /usr/share/doc/wrenna/README.ja.md \
    /usr/share/doc/wrenna/copyright /usr/share/doc/wrenna/changelog.gz; do
  grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done
dpkg-deb -c "$deb"
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail "lintian reports errors"

echo "check-package: $(basename "$zip")"
unzip -q "$zip" -d "$work/zip"
folder="$work/zip/Wrenna-$version-win64"
for name in wrenna.exe wrenna-cli.exe README.md README.ja.md README.txt LICENSE; do
  [ -f "$folder/$name" ] || fail "the zip lacks Wrenna-$version-win64/$name"
done
for exe in wrenna.exe wrenna-cli.exe; do
  if x86_64-w64-mingw32-objdump -h "$folder/$exe" | grep -q '\.debug_' ||
      LC_ALL=C x86_64-w64-mingw32-nm "$folder/$exe" 2>&1 | grep -qv 'no symbols'; then
    fail "$exe in the zip is not stripped"
  fi
done
iconv -f CP932 -t UTF-8 "$folder/README.txt" >/dev/null || fail "README.txt is not code page 932"
[ "$(grep -c $'\r$' "$folder/README.txt")" -eq "$(wc -l <"$folder/README.txt")" ] || fail "README.txt has lines without CR LF"
wine "$folder/wrenna-cli.exe" --help >/dev/null 2>&1 || fail "the zip's wrenna-cli.exe does not run under Wine"

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: not root: the install into this machine is left out"
  exit $status
fi

# Runs a command as the user nobody with a home of its own in the work folder.
home="$work/home"
mkdir -p "$home" && chown nobody:nogroup "$home"
as_user() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$home" USER=nobody PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "$@"
}
prefix="$home/.local/share/wrenna/wineprefix"
# Waits up to 120 s for a top-level X window named Wrenna, then ends the prefix's Wine; true when it came.
main_window_came() {
  local found=1
  for _ in $(seq 240); do
    if xdotool search --name '^Wrenna$' >/dev/null 2>&1; then found=0; break; fi
    sleep 0.5
  done
  as_user env WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  as_user env WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  return $found
}

# One install at a time on this machine: other trees run the same check.
exec 9>/run/lock/wrenna-package-check.lock
flock -w 900 9 || { fail "the package check lock was not free"; exit $status; }
was_installed=0
dpkg-query -W -f='${Status}' wrenna 2>/dev/null | grep -q 'install ok installed' && was_installed=1
echo "check-package: apt-get install ./$(basename "$deb")"
cp "$deb" "$work/"
chmod 644 "$work/$(basename "$deb")"
if DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "$work/$(basename "$deb")" >"$work/apt.log" 2>&1; then
  /usr/bin/wrenna-cli --help >/dev/null || fail "/usr/bin/wrenna-cli --help failed"
  report=$(printf 'abc\r\n' | /usr/bin/wrenna-cli count) || fail "/usr/bin/wrenna-cli count failed"
  [ -n "${report:-}" ] || fail "/usr/bin/wrenna-cli count printed nothing"
  man -w wrenna >/dev/null 2>&1 || fail "man wrenna finds no page"

  help=$(as_user /usr/bin/wrenna --help) || fail "wrenna --help failed"
  grep -q 'AppData/Local/Wrenna/recovery' <<<"$help" || fail "wrenna --help names no recovery folder"
  as_user /usr/bin/wrenna story.txt >"$work/launcher.out" 2>&1 &
  launcher=$!
  main_window_came || fail "/usr/bin/wrenna opened no main window as a user on a fresh prefix"
  wait "$launcher" 2>/dev/null || true
  grep -q '読込み' "$work/launcher.out" || fail "the launcher did not say how files are opened"
  ! grep -q 'FS volume label' "$work/launcher.out" || fail "the launcher let Wine's start-up noise through"
  [ -L "$prefix/drive_c/windows/Fonts/marlett.ttf" ] || fail "the launcher's prefix has no symbol font"
  sed 's/^/  launcher: /' "$work/launcher.out"

  cp -r "$folder" "$home/zip" && chown -R nobody:nogroup "$home/zip"
  as_user env WINEPREFIX="$prefix" WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$home/zip/wrenna.exe" >/dev/null 2>&1 &
  main_window_came || fail "the zip's wrenna.exe opened no main window under Wine"
  wait 2>/dev/null || true
else
  cat "$work/apt.log" >&2
  fail "apt-get install of the package failed"
fi
if [ "$was_installed" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y -qq wrenna >/dev/null 2>&1 ||
    fail "the package could not be removed again"
fi
exit $status
