#!/usr/bin/env bash
# Process start to first frame on screen, and the whole run of a one-frame start and exit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
setup_bench "${1:-build/release}"
runs=${RUNS:-15}
firsts=() wholes=()
for i in $(seq 1 "$runs"); do
  rm -rf "$tmp/data"
  t0=$(now_ns)
  BLOCKPOP_FIRST_FRAME_STAMP=1 "$BLOCKPOP" --data-dir "$tmp/data" --frames 1 2>"$tmp/err" >/dev/null
  t2=$(now_ns)
  stamp=$(sed -n 's/^first-frame //p' "$tmp/err")
  [ -n "$stamp" ] || { echo "startup: no first-frame line" >&2; cat "$tmp/err" >&2; exit 1; }
  t1=$(echo "$stamp" | tr -d .)
  firsts+=($(((t1 - t0) / 1000)))
  wholes+=($(((t2 - t0) / 1000)))
done
stats() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "min %.1f  median %.1f  max %.1f ms", a[1]/1000, a[int((NR+1)/2)]/1000, a[NR]/1000}'; }
echo "start-up to first frame ($runs runs): $(stats "${firsts[@]}")  (goal <= 75 ms)"
echo "whole one-frame run, start to exit:  $(stats "${wholes[@]}")"
median_ms() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'; }
figure startup_runs "$runs"
figure startup_first_ms "$(median_ms "${firsts[@]}")"
figure startup_whole_ms "$(median_ms "${wholes[@]}")"
