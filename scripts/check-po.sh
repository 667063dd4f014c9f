#!/usr/bin/env bash
# Every catalogue complete and valid: gettext's own check of each file, then the game's (every
# message translated, none fuzzy, the English placeholders kept), and the template up to date
# with the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
catalogues=(po/*.po)
for po in "${catalogues[@]}"; do
  msgfmt --check --output-file=/dev/null "$po"
done
/usr/bin/python3 scripts/po2cpp.py --pot po/blockpop.pot --check "${catalogues[@]}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r po "$tmp/po.before"
bash scripts/update-po.sh >/dev/null
if ! diff -r -q -I '^"POT-Creation-Date' "$tmp/po.before" po >/dev/null; then
  diff -r -I '^"POT-Creation-Date' "$tmp/po.before" po | head -40 >&2 || true
  rm -rf po && cp -r "$tmp/po.before" po
  echo "check-po: the catalogues are not up to date with the sources: run make po" >&2
  exit 1
fi
