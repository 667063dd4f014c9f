#!/usr/bin/env bash
# Runs one step of a make target and prints when it started and how long it took; the
# times are also added to build/steps.log, which `scripts/step.sh --summary` prints as one
# table (a target of several steps summed).
#   scripts/step.sh NAME -- COMMAND [ARGS...]
#   scripts/step.sh --summary
set -uo pipefail
cd "$(dirname "$0")/.."
log=build/steps.log
if [ "${1:-}" = "--summary" ]; then
  [ -f "$log" ] || exit 0
  awk -F'\t' '
    { if (!($1 in secs)) order[n++] = $1; secs[$1] += $2; if ($3 != "ok") state[$1] = $3 }
    END {
      total = 0
      print "steps (wall time):"
      for (i = 0; i < n; ++i) {
        s = secs[order[i]]; total += s
        printf "  %-22s %5d s  %2d:%02d%s\n", order[i], s, s / 60, s % 60,
          (order[i] in state) ? "  " state[order[i]] : ""
      }
      printf "  %-22s %5d s  %2d:%02d\n", "total", total, total / 60, total % 60
    }' "$log"
  exit 0
fi
if [ $# -lt 3 ] || [ "$2" != "--" ]; then
  echo "usage: scripts/step.sh NAME -- COMMAND [ARGS...] | scripts/step.sh --summary" >&2
  exit 2
fi
name=$1
shift 2
mkdir -p build
start=$(date +%s)
echo "[step] $name: start $(date +%T)"
"$@"
status=$?
secs=$(( $(date +%s) - start ))
state=ok
[ $status -ne 0 ] && state="failed ($status)"
printf '%s\t%d\t%s\n' "$name" "$secs" "$state" >>"$log"
echo "[step] $name: $state, ${secs} s"
exit $status
