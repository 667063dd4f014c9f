#!/usr/bin/env bash
# The figures of a pop in the window, measured from outside the game as a player's machine
# sees them: XTest clicks on a known group of a seeded board, CPU per thread from the kernel's
# counts, and the X server's own record of what was drawn, compared image by image.
#
#   bench/desktop/pop-figures.sh [BUILD_DIR ...]     (default build/release)
#
# With several build folders (an older build beside this one, say) the runs interleave and
# each build gets a column. Medians of RUNS runs (default 5). Needs a display (run.sh gives
# it Xvfb) and, from the first build, the window probe (bench/bp_window_probe) and the cell
# finder that places the clicks (bench/bp_cell_pixels).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
setup_bench "${builds[0]}"
probe=${builds[0]}/bench/bp_window_probe
[ -x "$probe" ] || { echo "pop-figures: no $probe: build first" >&2; exit 1; }
runs=${RUNS:-5} settle=${SETTLE:-8}

# The display server: the Xvfb serving $DISPLAY.
xpid=$(pgrep -f "^Xvfb ${DISPLAY}( |\$)" | head -1 || true)

find_group_seed 5 "$settle" || { echo "pop-figures: no seed with a group of 5" >&2; exit 1; }
seed5=$SEED px5=$PX py5=$PY samples5=$SAMPLES group5=$IN_GROUP
find_group_seed 10 "$settle" || { echo "pop-figures: no seed with a group of 10" >&2; exit 1; }
seed10=$SEED px10=$PX py10=$PY samples10=$SAMPLES group10=$IN_GROUP

# CPU nanoseconds of the game's threads: "game raster other".
thread_ns() {
  local pid=$1 game=0 raster=0 other=0 t run comm
  for t in /proc/"$pid"/task/*; do
    read -r run _ <"$t/schedstat" 2>/dev/null || continue
    comm=$(cat "$t/comm" 2>/dev/null || true)
    if [ "${t##*/}" = "$pid" ]; then
      game=$((game + run))
    elif [[ $comm == llvmpipe* ]]; then
      raster=$((raster + run))
    else
      other=$((other + run))
    fi
  done
  echo "$game $raster $other"
}
server_ns() { if [ -n "$xpid" ]; then cpu_ns "$xpid"; else echo 0; fi; }
field() { sed -n "s/.*\\b$1=\\([-0-9.]*\\).*/\\1/p" <<<"$2"; }

declare -A vals
add() { vals[$1,$2]="${vals[$1,$2]:-} $3"; }

# A run's figures count only when its clicks did what they should: the selecting click
# changed the blocks of the group and no other, and after the popping click none of them
# looks as it did selected. A missed click would give the figures of nothing happening (a
# few ms of CPU, no pixel drawn) or of another pop; such runs are left out, said on stderr,
# and the exit status is 1.
left_out=0
miss() {
  echo "pop-figures: run $run of ${builds[$b]}: $1; its figures are left out" >&2
  left_out=$((left_out + 1))
}
# The colour of each cell's sample pixel.
blocks() { "$probe" "$wid" at $1; }
# What went wrong between the pictures of the blocks before a click, after the selecting
# click and after the popping click (nothing: the clicks did their work).
clicks_missed() {  # in_group before selected popped
  local -a g a b c
  local i
  read -ra g <<<"$1"
  read -ra a <<<"$2"
  read -ra b <<<"$3"
  read -ra c <<<"$4"
  [ ${#a[@]} = ${#g[@]} ] && [ ${#b[@]} = ${#g[@]} ] && [ ${#c[@]} = ${#g[@]} ] ||
    { echo "the window's blocks could not be read"; return; }
  for i in "${!g[@]}"; do
    if [ "${g[i]}" = 1 ] && [ "${a[i]}" = "${b[i]}" ]; then
      echo "the selecting click left a block of the group as it was"; return
    elif [ "${g[i]}" = 0 ] && [ "${a[i]}" != "${b[i]}" ]; then
      echo "the selecting click changed a block outside the group"; return
    elif [ "${g[i]}" = 1 ] && [ "${b[i]}" = "${c[i]}" ]; then
      echo "the popping click left a selected block as it was"; return
    fi
  done
}

for run in $(seq 1 "$runs"); do
  for b in "${!builds[@]}"; do
    BLOCKPOP=${builds[$b]}/blockpop
    # CPU of a 5-block pop and its animation; anonymous memory after start-up.
    start_game --seed "$seed5" --size 540x960 --mode classic
    wid=$(game_window) || { echo "pop-figures: no window" >&2; exit 1; }
    sleep "$settle"
    add "$b" anon "$(awk '/^RssAnon/ {printf "%.1f", $2 / 1024}' /proc/"$GAME_PID"/status)"
    v0=$(blocks "$samples5")
    "$probe" "$wid" click "$px5" "$py5"
    sleep 0.5
    v1=$(blocks "$samples5")
    read -r g0 r0 o0 <<<"$(thread_ns "$GAME_PID")"
    x0=$(server_ns)
    "$probe" "$wid" click "$px5" "$py5"
    sleep 4
    read -r g1 r1 o1 <<<"$(thread_ns "$GAME_PID")"
    x1=$(server_ns)
    v2=$(blocks "$samples5")
    stop_game
    why=$(clicks_missed "$group5" "$v0" "$v1" "$v2")
    if [ -n "$why" ]; then
      miss "$why (CPU run)"
    else
      add "$b" cpu "$(((g1 + r1 + o1 - g0 - r0 - o0) / 1000))"
      add "$b" raster "$(((r1 - r0) / 1000))"
      add "$b" game "$(((g1 - g0) / 1000))"
      add "$b" server "$(((x1 - x0) / 1000))"
    fi

    # What the X server saw of the same pop: drawings, changed pixels, the tap's answer.
    start_game --seed "$seed5" --size 540x960 --mode classic
    wid=$(game_window)
    sleep "$settle"
    v0=$(blocks "$samples5")
    sel=$("$probe" "$wid" watch 0.5 "$px5" "$py5")
    v1=$(blocks "$samples5")
    pop=$("$probe" "$wid" watch 4 "$px5" "$py5")
    v2=$(blocks "$samples5")
    stop_game
    why=$(clicks_missed "$group5" "$v0" "$v1" "$v2")
    if [ -n "$why" ]; then
      miss "$why (window run)"
    else
      add "$b" redrawn "$(field redrawn "$pop")"
      add "$b" changed "$(field changed "$pop")"
      add "$b" length "$(field last_ms "$pop")"
      add "$b" tapsel "$(field first_ms "$sel")"
      add "$b" tappop "$(field first_ms "$pop")"
    fi

    # The smoothness of a 10-block pop: distinct pictures the window showed.
    start_game --seed "$seed10" --size 540x960 --mode classic
    wid=$(game_window)
    sleep "$settle"
    v0=$(blocks "$samples10")
    "$probe" "$wid" click "$px10" "$py10"
    sleep 0.5
    v1=$(blocks "$samples10")
    big=$("$probe" "$wid" watch 4.5 "$px10" "$py10")
    v2=$(blocks "$samples10")
    stop_game
    why=$(clicks_missed "$group10" "$v0" "$v1" "$v2")
    if [ -n "$why" ]; then
      miss "$why (10-block pop)"
    else
      add "$b" distinct "$(field distinct "$big")"
      add "$b" length10 "$(field last_ms "$big")"
    fi
  done
done

median() { printf '%s\n' $1 | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# A figure no run measured reads "failed" and is not handed to the table.
row() {  # label key scale format goal
  local label=$1 key=$2 scale=$3 fmt=$4 goal=$5 b line
  line=$(printf '%-52s' "$label")
  for b in "${!builds[@]}"; do
    if [ -z "${vals[$b,$key]:-}" ]; then
      line+=$(printf " | %12s" failed)
      continue
    fi
    line+=$(printf " | %12s" "$(awk -v v="$(median "${vals[$b,$key]}")" -v s="$scale" \
      "BEGIN {printf \"$fmt\", v * s}")")
  done
  echo "$line | $goal"
  [ -z "${vals[0,$key]:-}" ] ||
    figure "pop_$key" "$(awk -v v="$(median "${vals[0,$key]}")" -v s="$scale" 'BEGIN {printf "%.6g", v * s}')"
}
echo "pop figures: medians of $runs runs; 5-block pop of seed $seed5, 10-block pop of seed $seed10"
figure pop_runs "$runs"
header=$(printf '%-52s' "figure")
name() {  # the build's commit, else its folder
  local root=${1%/build/*}
  git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "${1##*/}"
}
for b in "${!builds[@]}"; do header+=$(printf " | %12s" "$(name "${builds[$b]}")"); done
echo "$header | goal"
row "whole-process CPU per 5-block pop (all threads)" cpu 0.001 "%.0f ms" "<= 130 ms"
row "  of it, the rasterizer's threads" raster 0.001 "%.0f ms" "-"
row "  of it, the game thread" game 0.001 "%.0f ms" "<= 40 ms"
row "display server CPU per 5-block pop" server 0.001 "%.0f ms" "-"
row "pixels redrawn per 5-block pop (X server's damage)" redrawn 1e-6 "%.2f Mpx" "<= 6 Mpx"
row "pixels changed per 5-block pop (window images)" changed 1e-6 "%.2f Mpx" "-"
row "animation length of a 5-block pop" length 0.001 "%.2f s" "as designed"
row "click -> first changed pixel (selecting tap)" tapsel 1 "%.1f ms" "<= 10 ms"
row "click -> first changed pixel (popping tap)" tappop 1 "%.1f ms" "<= 10 ms"
row "distinct window images of a 10-block pop" distinct 1 "%.0f" "about 215"
row "animation length of a 10-block pop" length10 0.001 "%.2f s" "about 3.6 s"
row "anonymous resident memory after start-up" anon 1 "%.1f MB" "<= 20 MB"
if [ "$left_out" -gt 0 ]; then
  echo "pop-figures: $left_out measurements left out (their clicks missed)" >&2
  exit 1
fi
