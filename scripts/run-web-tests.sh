#!/usr/bin/env bash
# The browser tests: the web build served from build/web, played in headless chromium.
# Screenshots go to build/web-shots. The test files run side by side, one chromium for every
# two cores (JOBS, by default all of them), at least two and at most one per file.
set -euo pipefail
cd "$(dirname "$0")/../web"
files=(tests/*.test.mjs)
jobs=${JOBS:-$(nproc)}
concurrency=$(( jobs / 2 ))
[ "$concurrency" -lt 2 ] && concurrency=2
[ "$concurrency" -gt ${#files[@]} ] && concurrency=${#files[@]}
exec node --test --test-concurrency="$concurrency" "${files[@]}"
