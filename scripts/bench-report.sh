#!/usr/bin/env bash
# Prints every speed ratio of the project in one run, with the goal beside each figure:
#   1. in memory, 64 MiB (build/native/wrenna_bench): each conversion pass with each kernel and the
#      count as a share of memcpy's bandwidth in the same process, and against glibc's iconv;
#   2. whole processes on files of 64 MiB and 512 MiB: wrenna-cli convert and count against
#      `cat IN > OUT`, iconv and nkf, and wrenna-cli's peak memory at both sizes; and at 64 MiB
#      through pipes, against `cat IN | cat > OUT`;
#   3. under Wine (build/windows/bench_text_bench.exe, bench_scroll_bench.exe): the text component against
#      the platform EDIT; bench_wrap_bench.exe: the component wrapped against unwrapped.
#   scripts/bench-report.sh [--no-wine]
# Not part of CI: it takes a few minutes and its figures depend on what else the machine runs.
# The test files (about 2 GB) are made once in $WRENNA_BUILD/bench-data.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WRENNA_BUILD=${WRENNA_BUILD:-$root/build}
jobs=${WRENNA_JOBS:-4}
data=$WRENNA_BUILD/bench-data
wine=1
[ "${1:-}" = "--no-wine" ] && wine=0

cmake --preset native -S "$root" -B "$WRENNA_BUILD/native" >/dev/null || exit 1
cmake --build "$WRENNA_BUILD/native" -j "$jobs" --target wrenna_bench wrenna-cli >/dev/null || exit 1
cli=$WRENNA_BUILD/native/wrenna-cli

echo "Wrenna speed report, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
grep -m1 'model name' /proc/cpuinfo | sed 's/.*: /processor: /'

echo
echo "== 1. In memory, 64 MiB, one process (wrenna_bench; x_memcpy = share of memcpy's bandwidth)"
"$WRENNA_BUILD/native/wrenna_bench" --benchmark_filter='Memcpy64MiB|ConvertInMemory|IconvStream|Count(Prose|Ascii|ShortLines)64MiB$|CountWithKernel' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null \
  >"$WRENNA_BUILD/bench-memory.json" || exit 1
python3 - "$WRENNA_BUILD/bench-memory.json" <<'EOF'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def gb(name): return runs[name]["bytes_per_second"] / 1e9 if name in runs and "bytes_per_second" in runs[name] else None
def share(name): return runs[name].get("x_memcpy") if name in runs else None
print(f"  memcpy 64 MiB -> 64 MiB: {gb('BM_Memcpy64MiB'):.2f} GB/s")
kernels = ("avx512", "avx2", "sse2", "scalar")
print(f"  {'pass':<22}{'in use':>22}" + "".join(f"{k:>14}" for k in kernels)
      + f"{'iconv':>9}{'vs iconv':>10}   goal: in use >= 0.50 x memcpy")
iconv = {"EucToSjis": "BM_IconvStream/EucToSjis", "SjisToEuc": "BM_IconvStream/SjisToEuc"}
for kind, label in [("ToCrLf", "line ends -> CR LF"), ("ToLf", "line ends -> LF"),
                    ("EucToSjis", "EUC-JP -> Shift_JIS"), ("SjisToEuc", "Shift_JIS -> EUC-JP")]:
    names = {k: f"BM_ConvertInMemory/{kind}_{k}" for k in kernels}
    cells = [f"{gb(n):5.2f} ({share(n):.2f}x)" if gb(n) else f"{'-':>13}" for n in names.values()]
    ran = [k for k in kernels if gb(names[k])]
    best = ran[0] if ran else None  # the widest this processor runs: the kernels the passes use
    top = f"{best} {gb(names[best]):5.2f} ({share(names[best]):.2f}x)" if best else "-"
    peer = gb(iconv[kind]) if kind in iconv else None
    vs = f"{gb(names[best]) / peer:8.0f}x" if peer and best else ""
    print(f"  {label:<22}{top:>22}" + "".join(f"{c:>14}" for c in cells) + (f"{peer:9.2f}" if peer else f"{'':9}")
          + f"{vs:>10}")
for kind, label in [("Prose", "count, prose CR LF"), ("ShortLines", "count, short lines"), ("Ascii", "count, ASCII CR LF")]:
    name = f"BM_Count{kind}64MiB"
    forced = [(k, f"BM_CountWithKernel/{kind}_{k}") for k in ("avx512", "avx2", "sse2")]
    kernels = ", ".join(f"{k} {gb(n):.2f} ({share(n):.2f}x)" for k, n in forced if gb(n))
    print(f"  {label:<22}{gb(name):8.2f} GB/s ({share(name):.2f}x memcpy)   goal >= 0.50x"
          + (f"   kernel forced: {kernels}" if kernels else ""))
print("  (GB/s and, in brackets, the share of memcpy; medians of 3 repetitions)")
EOF

echo
echo "== 2. Whole processes on files (medians; OUT removed before each run, but for \"OUT there\")"
mkdir -p "$data"
if [ ! -s "$data/sjis-crlf-512" ]; then
  # Japanese prose of 10-30 characters a line: kana, kanji of JIS level 1, punctuation, some ASCII
  # and half-width katakana; 4 MiB of it, repeated.
  python3 - "$data" <<'EOF' || exit 1
import random, sys
random.seed(16)
kanji = [bytes([r, c]).decode("euc_jp") for r in range(0xB0, 0xCF) for c in range(0xA1, 0xFF)]
pools = [([chr(c) for c in range(0x3041, 0x3094)], 40), (kanji, 35), ([chr(c) for c in range(0x30A1, 0x30F7)], 7),
         (list("、。「」『』（）・ー"), 8), (list("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ .,"), 9),
         ([chr(c) for c in range(0xFF71, 0xFF9E)], 1)]
choices = [p for p, w in pools for _ in range(w)]
lines, size = [], 0
while size < 4 << 20:
    line = "".join(random.choice(random.choice(choices)) for _ in range(random.randint(10, 30)))
    lines.append(line)
    size += 2 * len(line) + 1
text = "\n".join(lines) + "\n"
out = sys.argv[1]
open(f"{out}/one-euc", "wb").write(text.encode("euc_jp"))
open(f"{out}/one-sjis-lf", "wb").write(text.encode("cp932"))
open(f"{out}/one-sjis-crlf", "wb").write(text.replace("\n", "\r\n").encode("cp932"))
EOF
  for kind in euc sjis-lf sjis-crlf; do
    for _ in $(seq 16); do cat "$data/one-$kind"; done | head -c $((64 << 20)) >"$data/$kind-64"
    for _ in $(seq 8); do cat "$data/$kind-64"; done >"$data/$kind-512"
  done
fi
python3 - "$cli" "$data" <<'EOF'
import os, shutil, statistics, subprocess, sys, time
cli, data = sys.argv[1], sys.argv[2]
out = os.path.join(data, "out")
def timed(command, runs, keep=False):
    samples = []
    for _ in range(runs):
        if os.path.exists(out) and not keep: os.remove(out)
        start = time.perf_counter()
        subprocess.run(["bash", "-c", command], check=True, stderr=subprocess.DEVNULL)
        samples.append(time.perf_counter() - start)
    return statistics.median(samples) * 1000
def peak_kib(command):
    r = subprocess.run(["/usr/bin/time", "-f", "%M", "bash", "-c", "exec " + command], check=True,
                       stderr=subprocess.PIPE, text=True)
    return int(r.stderr.strip().splitlines()[-1])
nkf = shutil.which("nkf") is not None
jobs = [  # what, input, wrenna-cli arguments, peers
    ("to-crlf", "sjis-lf", "convert to-crlf", [("nkf", "nkf -S -s -Lw {i}")]),
    ("to-lf", "sjis-crlf", "convert to-lf", [("tr -d '\\r'", "tr -d '\\r' < {i}"), ("nkf", "nkf -S -s -Lu {i}")]),
    ("euc-to-sjis", "euc", "convert euc-to-sjis", [("iconv", "iconv -f EUC-JP -t SHIFT_JIS {i}"), ("nkf", "nkf -E -s -Lw {i}")]),
    ("sjis-to-euc", "sjis-crlf", "convert sjis-to-euc", [("iconv", "iconv -f CP932 -t EUC-JP {i}"), ("nkf", "nkf -S -e -Lu {i}")]),
    ("count", "sjis-crlf", "count", []),
]
print("  goal: wrenna-cli within 1.5x of cat IN > OUT; memory the same at 64 MiB and 512 MiB")
print("  cli: > OUT from the shell; file OUT: wrenna-cli writes a new OUT (safe save: temporary file, flush,")
print("  rename); OUT there: OUT exists (temporary file, flush, OUT rewritten in place, flush); x cat: / cat's ms")
for size in (64, 512):
    runs = 5 if size == 64 else 3
    print(f"\n  {size} MiB{'':14}{'cat ms':>8}{'cli ms':>9}{'x cat':>7}{'file OUT':>10}{'x cat':>7}{'OUT there':>10}{'x cat':>7}"
          "   peers (ms, x wrenna-cli)")
    for what, kind, args, peers in jobs:
        i = os.path.join(data, f"{kind}-{size}")
        cat = timed(f"cat {i} > {out}", runs)
        piped = timed(f"{cli} {args} {i} > {out}", runs)
        to_file = f"{'':34}"
        if what != "count":
            t = timed(f"{cli} {args} {i} {out}", runs)
            there = timed(f"{cli} {args} {i} {out}", runs, keep=True)  # OUT left by the run before
            to_file = f"{t:10.0f}{t / cat:7.2f}{there:10.0f}{there / cat:7.2f}"
        listed = []
        for name, command in peers:
            if name == "nkf" and (not nkf or size > 64): continue  # nkf takes seconds per 64 MiB
            t = timed(command.format(i=i) + f" > {out}", 1 if size > 64 else 3)
            listed.append(f"{name} {t:.0f} ({t / piped:.1f}x)")
        print(f"  {what:<20}{cat:8.0f}{piped:9.0f}{piped / cat:7.2f}{to_file}   " + ", ".join(listed))
    if size == 512:
        for what, kind, args, _ in jobs:
            small = peak_kib(f"{cli} {args} {os.path.join(data, kind + '-64')} > {out}")
            large = peak_kib(f"{cli} {args} {os.path.join(data, kind + '-512')} > {out}")
            print(f"  peak memory of wrenna-cli {what:<12} {small / 1024:6.1f} MiB at 64 MiB, {large / 1024:6.1f} MiB at 512 MiB")
# Through pipes the pipe itself takes most of the time: the goal is against the same pipe with cat
# in wrenna-cli's place.
print("\n  64 MiB through pipes; x: / the ms of `cat IN | cat > OUT`, the same pipe without wrenna-cli")
print(f"  {'':20}{'pipe ms':>8}{'cli in':>9}{'x':>7}{'cli out':>9}{'x':>7}")
for what, kind, args, _ in jobs:
    i = os.path.join(data, f"{kind}-64")
    pipe = timed(f"cat {i} | cat > {out}", 5)
    into = timed(f"cat {i} | {cli} {args} > {out}", 5)
    line = f"  {what:<20}{pipe:8.0f}{into:9.0f}{into / pipe:7.2f}"
    if what != "count":
        outof = timed(f"{cli} {args} {i} | cat > {out}", 5)
        line += f"{outof:9.0f}{outof / pipe:7.2f}"
    print(line)
if os.path.exists(out): os.remove(out)
EOF

if [ "$wine" = 1 ]; then
  echo
  echo "== 3. Under Wine: the text component against the platform EDIT"
  cmake --preset windows -S "$root" -B "$WRENNA_BUILD/windows" >/dev/null || exit 1
  cmake --build "$WRENNA_BUILD/windows" -j "$jobs" --target bench_text_bench bench_scroll_bench bench_wrap_bench \
    >/dev/null || exit 1
  # The processor with the most idle time over half a second.
  idlest_cpu() {
    local before after
    before=$(grep -E '^cpu[0-9]' /proc/stat)
    sleep 0.5
    after=$(grep -E '^cpu[0-9]' /proc/stat)
    paste <(echo "$before") <(echo "$after") |
      awk '{ n = NF / 2; idle = $(n + 5) + $(n + 6) - $5 - $6; if (idle > best) { best = idle; cpu = substr($1, 4) } } END { print cpu + 0 }'
  }
  # Every step under Wine is a chain of round trips between the bench, the wineserver and Xvfb.
  # Spread over the virtual machine's processors, each trip wakes an idle one, which the host
  # schedules late whenever it is busy (the time shows as steal): the same bench then ran 3 to
  # 10 times slower from one run to the next, for both controls. On one processor the trips stay
  # on it and the figures hold still. The session runs on the processor idlest just now
  # (WRENNA_BENCH_CPU chooses another).
  cpu=${WRENNA_BENCH_CPU:-$(idlest_cpu)}
  taskset -cp "$cpu" $$ >/dev/null || exit 1
  # shellcheck source=wine-env.sh
  . "$root/scripts/wine-env.sh"
  trap wine_session_stop EXIT
  wine_session_start >/dev/null 2>&1 || exit 1
  steal_before=$(awk '/^cpu /{print $9}' /proc/stat)
  for bench in text scroll wrap; do wine "$WRENNA_BUILD/windows/bench_${bench}_bench.exe" | sed 's/^/  /'; done
  echo "  (one Wine session on processor $cpu; load $(cut -d' ' -f1-3 /proc/loadavg), host steal over all processors" \
    "$(($(awk '/^cpu /{print $9}' /proc/stat) - steal_before)) ticks during the runs)"
fi
