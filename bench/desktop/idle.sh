#!/usr/bin/env bash
# A board laid out and left alone: resident memory, when the game comes to rest, and idle CPU.
#
# Left alone, the play scene waits a while for a tap and then pulses the hint once (the
# player's switch is on unless turned off); the wait steps the loop a few times a second and
# the pulse animates. The first launch (as a player's first start) finds when the game comes
# to rest and what it spent from SETTLE s (the lay-out is over) until then. The idle CPU proper is of a second launch with the hint's pulse
# switched off: nothing is meant to move then, so the loop must rest.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
setup_bench "${1:-build/release}"
settle=${SETTLE:-9} span=${SPAN:-10}
# At rest the game thread runs no instruction at all: this long without CPU is the rest.
quiet=2 give_up=60

start_game --seed 7 --mode classic
t_start=$(now_ns)
sleep 2
# The software GL driver under Xvfb maps its shader compiler (libLLVM) into the process; the
# file-backed part is shared library text, the anonymous part the game's and the driver's data.
mem=$(awk '/^VmRSS/ {t=$2} /^RssAnon/ {a=$2} /^RssFile/ {f=$2} END {
  printf "%.1f %.1f %.1f", t/1024, a/1024, f/1024 }' /proc/"$GAME_PID"/status)
read -r rss anon file <<<"$mem"
echo "resident memory 2 s after start: $rss MB (goal <= 36 MB): $anon MB anonymous, $file MB mapped files"
figure rss_start_mb "$rss"
figure anon_start_mb "$anon"
figure file_start_mb "$file"

# The game thread's own count (the rasterizer's threads run only when it draws).
game_ns() { read -r run _ <"/proc/$GAME_PID/schedstat" && echo "$run"; }
elapsed() { echo $(($(now_ns) - t_start)); }
last=$(game_ns) since=$(now_ns) rested= n_settle=
while [ "$(elapsed)" -lt $((give_up * 1000000000)) ]; do
  sleep 0.25
  if [ -z "$n_settle" ] && [ "$(elapsed)" -ge $((settle * 1000000000)) ]; then
    n_settle=$(cpu_ns "$GAME_PID")
  fi
  now=$(game_ns) t=$(now_ns)
  if [ "$now" != "$last" ]; then
    last=$now since=$t
  elif [ $((t - since)) -ge $((quiet * 1000000000)) ]; then
    rested=$since
    break
  fi
done
if [ -z "$rested" ]; then
  echo "idle: the game did not come to rest within $give_up s of its start" >&2
  stop_game
  exit 1
fi
n_rest=$(cpu_ns "$GAME_PID")
[ -n "$n_settle" ] || n_settle=$n_rest  # at rest before SETTLE s
stop_game
awk -v r=$((rested - t_start)) -v n=$((n_rest - n_settle)) -v s="$settle" 'BEGIN {
  printf "left alone, the game came to rest %.1f s after start (the hint'"'"'s wait and pulse: %.1f ms CPU from %d s on)\n",
    r / 1e9, n / 1e6, s }'
figure rest_s "$(awk -v r=$((rested - t_start)) 'BEGIN {printf "%.2f", r / 1e9}')"
figure rest_cpu_ms "$(awk -v n=$((n_rest - n_settle)) 'BEGIN {printf "%.2f", n / 1e6}')"
figure rest_from_s "$settle"

# The second launch: the hint's pulse off, as the player's switch in the settings stores it.
printf 'prefs set plain Pref_HintPulse 0\n' | "$DRIVER" --data-dir "$tmp/data" |
  grep -q '"ok":true' || { echo "idle: the driver could not turn the hint's pulse off" >&2; exit 1; }
start_game --seed 7 --mode classic
sleep "$settle"
n0=$(cpu_ns "$GAME_PID") k0=$(cpu_ticks "$GAME_PID") t0=$(now_ns)
sleep "$span"
n1=$(cpu_ns "$GAME_PID") k1=$(cpu_ticks "$GAME_PID") t1=$(now_ns)
hz=$(getconf CLK_TCK)
awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) -v k=$((k1 - k0)) -v hz="$hz" -v s="$span" 'BEGIN {
  printf "idle CPU over %d s, hint'"'"'s pulse off: %.3f %% of a core (goal <= 0.1 %%); /proc/PID/stat: %d ticks = %.2f %%\n",
    s, 100 * n / t, k, 100 * k / hz / (t / 1e9) }'
figure idle_cpu_pct "$(awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) 'BEGIN {printf "%.4f", 100 * n / t}')"
rss=$(awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' /proc/"$GAME_PID"/status)
echo "resident memory after $((settle + span)) s: $rss MB"
figure rss_later_mb "$rss"
figure idle_seconds "$span"
figure rss_later_s "$((settle + span))"
