#!/usr/bin/env bash
# Runs clang-tidy with the repository profile over the project's sources: the native ones with
# the release build's compile commands, the browser-only ones (engine/web, app/web) with the
# web build's, as em++ compiles them.
set -uo pipefail
cd "$(dirname "$0")/.."
db=build/release
mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' | grep -vE '^(build|tests|bench)/' |
  grep -vE '^(engine|app)/web/')
out=$(printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet --extra-arg=-Wno-unknown-warning-option 2>&1)
status=$?
mapfile -t web < <(git ls-files -co --exclude-standard 'engine/web/*.cpp' 'app/web/*.cpp')
if [ ${#web[@]} -gt 0 ]; then
  if [ ! -f build/web/compile_commands.json ]; then
    echo "tidy: build/web is not configured (make web)"
    exit 1
  fi
  # em++ adds the wasm target and its own sysroot to every compile; clang-tidy needs them said.
  # The web has no threads, so the warning about statics initialised without guards is noise.
  extra=()
  for f in $(NODE_PATH=/usr/share/nodejs em++ --cflags 2>/dev/null |
             sed -e 's/-mllvm [^ ]*//g' -e 's/-fno-threadsafe-statics//'); do
    extra+=(--extra-arg-before="$f")
  done
  webOut=$(printf '%s\n' "${web[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/web --quiet \
    --checks=-bugprone-dynamic-static-initializers --extra-arg=-Wno-unknown-warning-option \
    "${extra[@]}" 2>&1)
  webStatus=$?
  out+=$'\n'"$webOut"
  [ $webStatus -ne 0 ] && status=$webStatus
fi
printf '%s\n' "$out" | grep -vE '^[0-9]+ warnings? generated|^Suppressed|^Use -header-filter|^$' || true
if [ $status -ne 0 ]; then echo "tidy: failed"; exit 1; fi
echo "tidy: $(( ${#files[@]} + ${#web[@]} )) files clean"
