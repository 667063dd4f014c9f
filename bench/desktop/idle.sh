#!/usr/bin/env bash
# Idle CPU over 10 s with the board laid out and nothing touched, and resident memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
setup_bench "${1:-build/release}"
settle=${SETTLE:-9} span=${SPAN:-10}
start_game --seed 7 --mode classic
sleep 2
# The software GL driver under Xvfb maps its shader compiler (libLLVM) into the process; the
# file-backed part is shared library text, the anonymous part the game's and the driver's data.
awk '/^VmRSS/ {t=$2} /^RssAnon/ {a=$2} /^RssFile/ {f=$2} END {
  printf "resident memory 2 s after start: %.1f MB (goal <= 36 MB): %.1f MB anonymous, %.1f MB mapped files\n",
    t/1024, a/1024, f/1024 }' /proc/"$GAME_PID"/status
sleep "$((settle - 2))"
n0=$(cpu_ns "$GAME_PID") k0=$(cpu_ticks "$GAME_PID") t0=$(now_ns)
sleep "$span"
n1=$(cpu_ns "$GAME_PID") k1=$(cpu_ticks "$GAME_PID") t1=$(now_ns)
hz=$(getconf CLK_TCK)
awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) -v k=$((k1 - k0)) -v hz="$hz" -v s="$span" 'BEGIN {
  printf "idle CPU over %d s: %.3f %% of a core (goal <= 0.1 %%); /proc/PID/stat: %d ticks = %.2f %%\n",
    s, 100 * n / t, k, 100 * k / hz / (t / 1e9) }'
rss=$(awk '/^VmRSS/ {print $2}' /proc/"$GAME_PID"/status)
echo "resident memory after $((settle + span)) s: $(awk -v k="$rss" 'BEGIN {printf "%.1f", k/1024}') MB"
