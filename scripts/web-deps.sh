#!/usr/bin/env bash
# Installs the browser build's npm packages (the browser-test driver, Lighthouse for the
# figures) exactly as web/package-lock.json pins them; again only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/../web"
stamp=node_modules/.blockpop-lock
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
# playwright-core never downloads browsers; the tests drive Debian's chromium.
npm ci --no-audit --no-fund --loglevel=error
echo "$want" > "$stamp"
