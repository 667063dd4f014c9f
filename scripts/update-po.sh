#!/usr/bin/env bash
# Refreshes the translation template from the sources and merges it into every catalogue
# (`make po`). Messages are marked in the code with eng::Tr("…"), eng::TrCtx("context", "…")
# and, where a text is written down to be looked up later, TR_NOOP("…") / TR_NOOP_CTX(…).
# The references name files without line numbers, so that an edit elsewhere in a file leaves
# the catalogues as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files 'content/*.cpp' 'content/*.h' 'frontend/*.cpp' 'frontend/*.h' \
  'title/*.cpp' 'title/*.h' 'play/*.cpp' 'play/*.h' 'sdk/*.cpp' 'sdk/*.h' 'services/*.cpp' \
  'services/*.h' 'app/*.cpp' | sort)
xgettext --from-code=UTF-8 --language=C++ --no-wrap --sort-by-file --add-location=file --add-comments=TRANSLATORS: \
  --keyword= --keyword=Tr:1 --keyword=TrCtx:1c,2 --keyword=TR_NOOP:1 --keyword=TR_NOOP_CTX:1c,2 \
  --force-po --package-name=blockpop --output=po/blockpop.pot.new "${sources[@]}" \
  2> >(grep -v -e 'msgid-bugs-address' -e 'Makevars' -e 'MSGID_BUGS_ADDRESS' -e 'specify an --msgid' >&2)
# xgettext leaves the charset for the translators to fill in: the sources are UTF-8.
sed -i 's/charset=CHARSET/charset=UTF-8/' po/blockpop.pot.new
# The template's date changes on every run: keep the old file when nothing else did.
if [ -f po/blockpop.pot ] && diff -q <(grep -v '^"POT-Creation-Date' po/blockpop.pot) \
    <(grep -v '^"POT-Creation-Date' po/blockpop.pot.new) >/dev/null; then
  rm po/blockpop.pot.new
else
  mv po/blockpop.pot.new po/blockpop.pot
fi
for po in po/*.po; do
  [ -e "$po" ] || continue
  msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching --add-location=file \
    "$po" po/blockpop.pot
done
echo "update-po: $(grep -c '^msgid ' po/blockpop.pot) messages in po/blockpop.pot"
