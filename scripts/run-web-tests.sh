#!/usr/bin/env bash
# The browser tests: the web build served from build/web, played in headless chromium.
# Screenshots go to build/web-shots.
set -euo pipefail
cd "$(dirname "$0")/../web"
exec node --test --test-concurrency=2 tests/*.test.mjs
