# Sourced by the test scripts: a private cupsd with one PDF queue (cups-pdf), so that the
# printing tests print real pages that they can read back. Everything it uses lives in a fresh
# folder under /tmp (configuration, spool, state, logs, the socket and the PDF output), and
# cups_stop removes it again. cups-pdf reads its settings only from /etc/cups, as
# cups-pdf-NAME.conf for the device URI cups-pdf:/NAME: the queue's name is unique to the run,
# so that several runs on one machine do not meet, and that file is removed with the rest.
# Wine and the CUPS tools find the server through CUPS_SERVER; the tests find the PDF folder
# through WRENNA_PRINT_DIR. cupsd must be running before the first Wine process of the run
# starts, or Wine sees no printer.
# shellcheck shell=bash

# Starts cupsd and creates the default queue WRENNA_PRINT_QUEUE; returns non-zero (and leaves
# nothing running) when cups, cups-pdf or root rights are missing.
cups_start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "cups: printing tests need root (cupsd runs the cups-pdf backend as root)" >&2
    return 1
  fi
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
  if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
    echo "cups: cups or printer-driver-cups-pdf is missing" >&2
    return 1
  fi
  WRENNA_CUPS_DIR=$(mktemp -d /tmp/wrenna-cups.XXXXXX)
  local d=$WRENNA_CUPS_DIR
  WRENNA_PRINT_QUEUE=Wrenna_${d##*.}
  mkdir -p "$d/etc/ppd" "$d/spool/tmp" "$d/cache" "$d/state" "$d/log" "$d/pdf"
  # The filters run as lp: the folders they pass through must be open to it.
  chmod 755 "$d"
  chmod 777 "$d/pdf"
  cat > "$d/etc/cupsd.conf" <<EOF
Listen $d/cups.sock
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
MaxJobs 0
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat > "$d/etc/cups-files.conf" <<EOF
ServerRoot $d/etc
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
SystemGroup root
FileDevice No
Printcap $d/state/printcap
EOF
  # Each job lands as pdf/TITLE.pdf.
  mkdir -p "$d/cups-pdf-spool"
  cat > "/etc/cups/cups-pdf-$WRENNA_PRINT_QUEUE.conf" <<EOF
Out $d/pdf
AnonDirName $d/pdf
Spool $d/cups-pdf-spool
TitlePref 1
Label 0
Log $d/log
EOF
  export CUPS_SERVER=$d/cups.sock
  cupsd -f -c "$d/etc/cupsd.conf" -s "$d/etc/cups-files.conf" </dev/null >"$d/log/cupsd.out" 2>&1 &
  WRENNA_CUPSD_PID=$!
  local i
  for i in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.05
  done
  if ! lpadmin -p "$WRENNA_PRINT_QUEUE" -E -v "cups-pdf:/$WRENNA_PRINT_QUEUE" -P "$ppd" >/dev/null 2>&1 ||
     ! lpadmin -d "$WRENNA_PRINT_QUEUE" >/dev/null 2>&1; then
    echo "cups: could not start cupsd with a PDF queue (see $d/log)" >&2
    cat "$d/log/cupsd.out" "$d/log/error_log" 2>/dev/null >&2
    cups_stop
    return 1
  fi
  export WRENNA_PRINT_DIR=$d/pdf WRENNA_PRINT_QUEUE
}

# Waits up to 20 s until the queue has made a PDF and holds no job; prints the newest PDF's path
# (nothing when there is no queue or no PDF came).
cups_printed_pdf() {
  [ -n "${WRENNA_PRINT_DIR:-}" ] || return 0
  local pdf='' _
  for _ in $(seq 200); do
    pdf=$(ls -t "$WRENNA_PRINT_DIR"/*.pdf 2>/dev/null | head -n 1)
    [ -n "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ -z "$pdf" ] || echo "$pdf"
}

# Stops the private cupsd and removes its folder.
cups_stop() {
  if [ -n "${WRENNA_CUPSD_PID:-}" ]; then
    kill "$WRENNA_CUPSD_PID" 2>/dev/null || true
    wait "$WRENNA_CUPSD_PID" 2>/dev/null || true
    WRENNA_CUPSD_PID=
  fi
  if [ -n "${WRENNA_CUPS_DIR:-}" ]; then
    rm -f "/etc/cups/cups-pdf-$WRENNA_PRINT_QUEUE.conf"
    rm -rf "$WRENNA_CUPS_DIR"
    WRENNA_CUPS_DIR=
  fi
  unset CUPS_SERVER WRENNA_PRINT_DIR WRENNA_PRINT_QUEUE
}
