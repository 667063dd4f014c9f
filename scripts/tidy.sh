#!/usr/bin/env bash
# Runs clang-tidy with the repository profile over the project's sources.
set -uo pipefail
cd "$(dirname "$0")/.."
db=build/release
mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' | grep -vE '^(build|tests|bench)/')
out=$(printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet --extra-arg=-Wno-unknown-warning-option 2>&1)
status=$?
printf '%s\n' "$out" | grep -vE '^[0-9]+ warnings? generated|^Suppressed|^Use -header-filter|^$' || true
if [ $status -ne 0 ]; then echo "tidy: failed"; exit 1; fi
echo "tidy: ${#files[@]} files clean"
