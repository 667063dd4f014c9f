#!/usr/bin/env bash
# The figures of a pop in the window, measured from outside the game as a player's machine
# sees them: XTest clicks on a known group of a seeded board, CPU per thread from the kernel's
# counts, and the X server's own record of what was drawn, compared image by image. Also the
# launch: start to first paint, anonymous memory, and the idle CPU of a board left alone.
#
#   bench/desktop/pop-figures.sh [BUILD_DIR ...]     (default build/release)
#
# With several build folders (an older build beside this one, say) the runs interleave and
# each build gets a column. When the two desktop games it is compared with are installed
# (Debian's klickety and swell-foop), each gets a column too, measured by the same tools in
# the same rounds, and every row ends with the first build's ratio to them (BENCH_PEERS=0
# leaves them out). Their boards are random: the group clicked is found in their window's
# pixels (peers/cells.py). Medians of RUNS rounds (default 5). Needs a display of at least
# 1080 x 1920 (run.sh gives it Xvfb) and, from the first build, the window probe
# (bench/bp_window_probe) and the cell finder that places the clicks (bench/bp_cell_pixels).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
peers=()
if [ "${BENCH_PEERS:-1}" != 0 ]; then
  for p in klickety swell-foop; do [ -x "/usr/games/$p" ] && peers+=("$p"); done
fi
# The peers are desktop programs that want a session bus, as on a player's desktop.
if [ ${#peers[@]} -gt 0 ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] &&
  command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@"
fi
. "$here/common.sh"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/release)
setup_bench "${builds[0]}"
probe=${builds[0]}/bench/bp_window_probe
[ -x "$probe" ] || { echo "pop-figures: no $probe: build first" >&2; exit 1; }
runs=${RUNS:-5} settle=${SETTLE:-8}
# The idle span: from idle_from s after start, idle_span s long. With the hint's switch on (as
# it starts), a board left alone pulses the hint about 18 s after start (12 s after its lay-out
# and opening are over), for 3.6 s: the span holds it.
idle_from=${IDLE_FROM:-15} idle_span=${IDLE_SPAN:-10}
nb=${#builds[@]}
columns=("${builds[@]}" "${peers[@]}")

# The display server: the Xvfb serving $DISPLAY.
xpid=$(pgrep -f "^Xvfb ${DISPLAY}( |\$)" | head -1 || true)

find_group_seed 5 "$settle" || { echo "pop-figures: no seed with a group of 5" >&2; exit 1; }
seed5=$SEED px5=$PX py5=$PY samples5=$SAMPLES group5=$IN_GROUP
find_group_seed 10 "$settle" || { echo "pop-figures: no seed with a group of 10" >&2; exit 1; }
seed10=$SEED px10=$PX py10=$PY samples10=$SAMPLES group10=$IN_GROUP
# The same board at twice the size: the play scene scales with the window.
samples5x2=$(awk '{for (i = 1; i <= NF; ++i) printf "%s%d", (i > 1 ? " " : ""), 2 * $i}' <<<"$samples5")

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
anon_mb() { awk '/^RssAnon/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }

declare -A vals
add() { vals[$1,$2]="${vals[$1,$2]:-} $3"; }

# A run's figures count only when its clicks did what they should: the selecting click
# changed the blocks of the group and no other, and after the popping click none of them
# looks as it did selected. A missed click would give the figures of nothing happening (a
# few ms of CPU, no pixel drawn) or of another pop; such runs are left out, said on stderr,
# and the exit status is 1.
left_out=0
miss() {
  echo "pop-figures: run $run of ${columns[$b]}: $1; its figures are left out" >&2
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
# A peer pops on one click: some block of the group must look different after it.
pop_missed() {  # in_group before after
  local -a g a c
  local i
  read -ra g <<<"$1"
  read -ra a <<<"$2"
  read -ra c <<<"$3"
  [ ${#a[@]} = ${#g[@]} ] && [ ${#c[@]} = ${#g[@]} ] ||
    { echo "the window's blocks could not be read"; return; }
  for i in "${!g[@]}"; do [ "${g[i]}" = 1 ] && [ "${a[i]}" != "${c[i]}" ] && return; done
  echo "the click left the group as it was"
}

# Starts a column's program through the probe, which times it to its first paint; sets
# GAME_PID, wid and FIRST_MS. Blockpop gets the data folder DATA, a peer the home HOME_DIR.
launch() {  # column args...
  local col=$1 out
  shift
  if [ "$col" -lt "$nb" ]; then
    out=$("$probe" 0 first-paint "${columns[$col]}/blockpop" --data-dir "$DATA" "$@") || return 1
  else
    out=$(HOME=$HOME_DIR XDG_CONFIG_HOME=$HOME_DIR/.config XDG_DATA_HOME=$HOME_DIR/.local \
      "$probe" 0 first-paint "/usr/games/${columns[$col]}") || return 1
  fi
  GAME_PID=$(field pid "$out") wid=$(field window "$out") FIRST_MS=$(field first_paint_ms "$out")
  # A peer opens at its own size; the comparison is at the size the game is measured at.
  if [ "$col" -ge "$nb" ]; then xdotool windowsize "$wid" 540 960 2>/dev/null || true; fi
}
# The probe started it in a process group of its own, no child of this shell.
finish() {
  local i
  [ -n "${GAME_PID:-}" ] || return 0
  kill -- "-$GAME_PID" 2>/dev/null || true
  for i in $(seq 1 60); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.05; done
  kill -9 -- "-$GAME_PID" 2>/dev/null || true
  GAME_PID=
}
trap 'finish; rm -rf "$tmp"' EXIT
fresh_data() {  # a first start: nothing kept, the consent choice made (declined)
  rm -rf "$DATA" "$HOME_DIR"
  mkdir -p "$DATA" "$HOME_DIR"
  printf 'declined\n' >"$DATA/consent.txt"
}
# A peer's board after launch: sets PX, PY, SAMPLES and IN_GROUP from a group of 4..6 blocks.
# Its first start may greet the player with a button in the middle of the window.
peer_group() {  # column
  local grid found t i try
  case ${columns[$1]} in
    klickety) grid="10 16" ;;
    *) grid="6 5" ;;
  esac
  for try in 1 2; do
    if found=$("$probe" "$wid" grab | python3 "$here/peers/cells.py" $grid 4 6 2>/dev/null); then
      read -r PX PY _ <<<"$(head -1 <<<"$found")"
      read -ra t <<<"$(sed -n 2p <<<"$found")"
      SAMPLES= IN_GROUP=
      for ((i = 0; i + 2 < ${#t[@]}; i += 3)); do
        SAMPLES+=" ${t[i]} ${t[i + 1]}"
        IN_GROUP+=" ${t[i + 2]}"
      done
      return 0
    fi
    "$probe" "$wid" click 270 597  # the greeting's button
    sleep 2
  done
  return 1
}
# Launches a peer until its random board holds a group of 4..6 (sets what peer_group sets).
peer_ready() {  # column
  local try
  for try in 1 2 3 4 5 6; do
    launch "$1" || return 1
    sleep 5
    peer_group "$1" && return 0
    finish
  done
  return 1
}

for run in $(seq 1 "$runs"); do
  for b in "${!columns[@]}"; do
    DATA=$tmp/data-$b HOME_DIR=$tmp/home-$b
    # A first launch: start to first paint, anonymous memory, and the CPU of a board left
    # alone (with the hint's switch on, as a first start has it).
    fresh_data
    if [ "$b" -lt "$nb" ]; then
      launch "$b" --seed "$seed5" --size 540x960 --mode classic || { miss "no window"; continue; }
    else
      launch "$b" || { miss "no window"; continue; }
    fi
    add "$b" first "$FIRST_MS"
    sleep "$idle_from"
    add "$b" anon1 "$(anon_mb "$GAME_PID")"
    n0=$(cpu_ns "$GAME_PID") t0=$(now_ns)
    sleep "$idle_span"
    n1=$(cpu_ns "$GAME_PID") t1=$(now_ns)
    # A thread that ends takes its count with it: never below nothing.
    add "$b" idle "$(awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) 'BEGIN {
      printf "%.4f", (n > 0 ? 100 * n / t : 0) }')"
    finish

    if [ "$b" -ge "$nb" ]; then
      # A peer: the CPU of a pop, then what the X server saw of another.
      if ! peer_ready "$b"; then
        miss "no group of 4 to 6 blocks on its boards"
        continue
      fi
      add "$b" anon "$(anon_mb "$GAME_PID")"
      v0=$(blocks "$SAMPLES")
      read -r g0 r0 o0 <<<"$(thread_ns "$GAME_PID")"
      x0=$(server_ns)
      "$probe" "$wid" click "$PX" "$PY"
      sleep 4
      read -r g1 r1 o1 <<<"$(thread_ns "$GAME_PID")"
      x1=$(server_ns)
      v2=$(blocks "$SAMPLES")
      finish
      why=$(pop_missed "$IN_GROUP" "$v0" "$v2")
      if [ -n "$why" ]; then
        miss "$why (CPU run)"
      else
        add "$b" cpu "$(((g1 + r1 + o1 - g0 - r0 - o0) / 1000))"
        add "$b" raster "$(((r1 - r0) / 1000))"
        add "$b" game "$(((g1 - g0) / 1000))"
        add "$b" server "$(((x1 - x0) / 1000))"
        add "$b" both "$(((g1 + r1 + o1 - g0 - r0 - o0 + x1 - x0) / 1000))"
      fi
      if ! peer_ready "$b"; then
        miss "no group of 4 to 6 blocks on its boards"
        continue
      fi
      v0=$(blocks "$SAMPLES")
      pop=$("$probe" "$wid" watch 4 "$PX" "$PY")
      v2=$(blocks "$SAMPLES")
      finish
      why=$(pop_missed "$IN_GROUP" "$v0" "$v2")
      if [ -n "$why" ]; then
        miss "$why (window run)"
      else
        add "$b" frames "$(field frames "$pop")"
        add "$b" redrawn "$(field redrawn "$pop")"
        add "$b" changed "$(field changed "$pop")"
        add "$b" touched "$(field touched "$pop")"
        add "$b" length "$(field last_ms "$pop")"
        add "$b" tappop "$(field first_ms "$pop")"
      fi
      continue
    fi

    # CPU of a 5-block pop and its animation; anonymous memory after a later start.
    launch "$b" --seed "$seed5" --size 540x960 --mode classic || { miss "no window"; continue; }
    sleep "$settle"
    add "$b" anon "$(anon_mb "$GAME_PID")"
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
    finish
    why=$(clicks_missed "$group5" "$v0" "$v1" "$v2")
    if [ -n "$why" ]; then
      miss "$why (CPU run)"
    else
      add "$b" cpu "$(((g1 + r1 + o1 - g0 - r0 - o0) / 1000))"
      add "$b" raster "$(((r1 - r0) / 1000))"
      add "$b" game "$(((g1 - g0) / 1000))"
      add "$b" server "$(((x1 - x0) / 1000))"
      add "$b" both "$(((g1 + r1 + o1 - g0 - r0 - o0 + x1 - x0) / 1000))"
    fi

    # The same pop in a window of 1080 x 1920.
    launch "$b" --seed "$seed5" --size 1080x1920 --mode classic || { miss "no window"; continue; }
    sleep "$settle"
    v0=$(blocks "$samples5x2")
    "$probe" "$wid" click $((2 * px5)) $((2 * py5))
    sleep 0.5
    v1=$(blocks "$samples5x2")
    read -r g0 r0 o0 <<<"$(thread_ns "$GAME_PID")"
    x0=$(server_ns)
    "$probe" "$wid" click $((2 * px5)) $((2 * py5))
    sleep 4
    read -r g1 r1 o1 <<<"$(thread_ns "$GAME_PID")"
    x1=$(server_ns)
    v2=$(blocks "$samples5x2")
    finish
    why=$(clicks_missed "$group5" "$v0" "$v1" "$v2")
    if [ -n "$why" ]; then
      miss "$why (1080 x 1920 run)"
    else
      add "$b" both2 "$(((g1 + r1 + o1 - g0 - r0 - o0 + x1 - x0) / 1000))"
    fi

    # What the X server saw of the same pop: drawings, changed pixels, the tap's answer.
    launch "$b" --seed "$seed5" --size 540x960 --mode classic || { miss "no window"; continue; }
    sleep "$settle"
    v0=$(blocks "$samples5")
    sel=$("$probe" "$wid" watch 0.5 "$px5" "$py5")
    v1=$(blocks "$samples5")
    pop=$("$probe" "$wid" watch 4 "$px5" "$py5")
    v2=$(blocks "$samples5")
    finish
    why=$(clicks_missed "$group5" "$v0" "$v1" "$v2")
    if [ -n "$why" ]; then
      miss "$why (window run)"
    else
      add "$b" frames "$(field frames "$pop")"
      add "$b" redrawn "$(field redrawn "$pop")"
      add "$b" changed "$(field changed "$pop")"
      add "$b" touched "$(field touched "$pop")"
      add "$b" length "$(field last_ms "$pop")"
      add "$b" tapsel "$(field first_ms "$sel")"
      add "$b" tappop "$(field first_ms "$pop")"
    fi

    # The smoothness of a 10-block pop: distinct pictures the window showed.
    launch "$b" --seed "$seed10" --size 540x960 --mode classic || { miss "no window"; continue; }
    sleep "$settle"
    v0=$(blocks "$samples10")
    "$probe" "$wid" click "$px10" "$py10"
    sleep 0.5
    v1=$(blocks "$samples10")
    big=$("$probe" "$wid" watch 4.5 "$px10" "$py10")
    v2=$(blocks "$samples10")
    finish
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
value() {  # column key scale: the median in the row's unit, or nothing
  [ -n "${vals[$1,$2]:-}" ] || return 0
  awk -v v="$(median "${vals[$1,$2]}")" -v s="$3" 'BEGIN {printf "%.6g", v * s}'
}
# Rasterizer time per damaged pixel: medians of the two runs' figures, of the same pop.
for b in "${!columns[@]}"; do
  r=$(value "$b" raster 0.001) d=$(value "$b" redrawn 1e-6)
  if [ -n "$r" ] && [ -n "$d" ] && awk -v d="$d" 'BEGIN {exit !(d > 0)}'; then
    vals[$b,perpx]=$(awk -v r="$r" -v d="$d" 'BEGIN {printf "%.6g", r / d}')
  fi
done
# A figure no run measured reads "failed" for a build and "-" for a peer (some figures have
# no meaning for another program); it is not handed to the table. The first build's value
# is also given as a multiple of each peer's.
row() {  # label key scale format goal
  local label=$1 key=$2 scale=$3 fmt=$4 goal=$5 b line v first ratios= p
  line=$(printf '%-52s' "$label")
  first=$(value 0 "$key" "$scale")
  for b in "${!columns[@]}"; do
    v=$(value "$b" "$key" "$scale")
    if [ -z "$v" ]; then
      line+=$(printf " | %12s" "$([ "$b" -lt "$nb" ] && echo failed || echo -)")
      continue
    fi
    line+=$(printf " | %12s" "$(awk -v v="$v" "BEGIN {printf \"$fmt\", v}")")
    if [ "$b" -ge "$nb" ] && [ -n "$first" ]; then
      p=${columns[$b]}
      figure "${p//-/}_$key" "$v"
      ratios+=$(awk -v a="$first" -v v="$v" -v p="$p" 'BEGIN {
        if (v > 0) printf " %.2gx %s", a / v, p }')
    fi
  done
  echo "$line | $goal${ratios:+ |$ratios}"
  [ -z "$first" ] || figure "pop_$key" "$first"
}
echo "pop figures: medians of $runs rounds; 5-block pop of seed $seed5, 10-block pop of seed $seed10"
[ ${#peers[@]} -eq 0 ] || echo "compared with: ${peers[*]} (a group of 4 to 6 blocks of their random boards, one click)"
figure pop_runs "$runs"
header=$(printf '%-52s' "figure")
name() {  # the build's commit, else its folder
  local root=${1%/build/*}
  git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "${1##*/}"
}
for b in "${!columns[@]}"; do
  if [ "$b" -lt "$nb" ]; then
    header+=$(printf " | %12s" "$(name "${columns[$b]}")")
  else
    header+=$(printf " | %12s" "${columns[$b]}")
  fi
done
echo "$header | goal${peers[*]:+ | the first column as a multiple of each peer}"
row "game + display-server CPU per 5-block pop" both 0.001 "%.0f ms" "<= 60 ms"
row "  whole-process CPU (all threads)" cpu 0.001 "%.0f ms" "-"
row "  of it, the game thread" game 0.001 "%.0f ms" "-"
row "  of it, the rasterizer's threads" raster 0.001 "%.0f ms" "-"
row "  display server" server 0.001 "%.0f ms" "-"
row "game + display-server CPU per pop at 1080 x 1920" both2 0.001 "%.0f ms" "<= 150 ms"
row "frames (X server's drawings) per 5-block pop" frames 1 "%.0f" "-"
row "animation length of a 5-block pop" length 0.001 "%.2f s" "as designed"
row "pixels redrawn per 5-block pop (X server's damage)" redrawn 1e-6 "%.2f Mpx" "<= 1 Mpx"
row "rasterizer time per redrawn Mpx" perpx 1 "%.1f ms" "<= 12 ms"
row "pixels the pop changes (each counted once)" touched 1e-3 "%.0f kpx" "-"
row "pixels changed, summed over its frames" changed 1e-6 "%.2f Mpx" "-"
row "idle CPU over ${idle_span} s, nothing touched (hint on)" idle 1 "%.3f %%" "<= 0.1 %"
row "anonymous memory, first launch" anon1 1 "%.1f MB" "<= 18.8 MB"
row "anonymous memory, later launch" anon 1 "%.1f MB" "<= 18.8 MB"
row "start -> first paint (first drawing of 2+ colours)" first 1 "%.0f ms" "<= 67 ms"
row "click -> first changed pixel (selecting tap)" tapsel 1 "%.1f ms" "<= 10 ms"
row "click -> first changed pixel (popping tap)" tappop 1 "%.1f ms" "<= 10 ms"
row "distinct window images of a 10-block pop" distinct 1 "%.0f" "about 215"
row "animation length of a 10-block pop" length10 0.001 "%.2f s" "about 3.6 s"
if [ "$left_out" -gt 0 ]; then
  echo "pop-figures: $left_out measurements left out (their clicks missed)" >&2
  exit 1
fi
