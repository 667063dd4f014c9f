#!/usr/bin/env bash
# The Debian package as a player gets it: installed with apt into a fresh Debian root made
# here (mmdebstrap; deleted at the end, this machine's own system untouched), then, in that
# root, `blockpop --version` and a screenshot of the play scene under a private X server; the
# menu entry and the metainfo validated, the icon found through the menu entry, the player's
# files in their XDG folders; and `make install`'s layout compared with the package's.
#
# usage: package-test.sh [PACKAGE_DIR]   (default build/release/package, where `make package`
#                                         puts the .deb; results go to PACKAGE_DIR/test)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release/package}
deb=$(ls "$dir"/blockpop_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "package-test: no blockpop_*.deb in $dir (make package)"; exit 1; }
deb=$(realpath "$deb")
out=$(realpath -m "$dir/test")
rm -rf "$out"
mkdir -p "$out"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
name=$(basename "$deb")
fail() { echo "package-test: $*"; exit 1; }

# In the root: apt installs the package and what it depends on; xvfb and xauth are the
# test's own (a private X server to draw in). Each hook runs with the root at "$1"; the game
# runs as a player would, an ordinary user (nobody) with the users' PATH of Debian.
player="chroot --userspec=nobody:nogroup \"\$1\" env HOME=/tmp/player LANG=C.UTF-8 \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"
# MENU_SHOTS=1: also screenshots of the installed menu entry as a launcher menu shows it
# (rofi's application list, in a private X server whose screen is a file), at icon sizes 48
# and 256: menu-48.png, menu-256.png. Off by default: it adds a launcher to the root.
extra=() menu=()
if [ "${MENU_SHOTS:-0}" = 1 ]; then
  extra=(--include=rofi,hicolor-icon-theme)
  for s in 48 256; do
    menu+=(--customize-hook="$player sh -c 'mkdir -p /tmp/fb$s && \
      (Xvfb :$s -screen 0 900x$((s + 140))x24 -fbdir /tmp/fb$s -nolisten tcp & echo \$! > /tmp/xvfb$s) \
      && sleep 2 && (DISPLAY=:$s rofi -show drun -show-icons -filter blockpop -no-lazy-grab \
      -theme-str \"window {width: 880px;} element-icon {size: ${s}px;} listview {lines: 1;}\" & \
      echo \$! > /tmp/rofi$s) && sleep 4 && cp /tmp/fb$s/Xvfb_screen0 /tmp/menu-$s.xwd; \
      kill \$(cat /tmp/rofi$s) \$(cat /tmp/xvfb$s)'" --customize-hook="copy-out /tmp/menu-$s.xwd '$out'")
  done
fi

echo "package-test: installing $name into a fresh $suite root"
start=$(date +%s)
mmdebstrap --quiet --variant=apt --include=xvfb,xauth "${extra[@]}" \
  --customize-hook="copy-in '$deb' /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
      --no-install-suggests /tmp/$name > '$out/apt.txt' 2>&1" \
  --customize-hook="$player sh -c 'command -v blockpop' > '$out/which.txt'" \
  --customize-hook="$player blockpop --version > '$out/version.txt'" \
  --customize-hook="$player sh -c 'mkdir -p ~/.local/share/blockpop && cd ~/.local/share/blockpop \
      && echo declined > consent.txt && echo {} > prefs.json'" \
  --customize-hook="$player xvfb-run -a \
      -s '-screen 0 640x1100x24' blockpop --mode classic --seed 7 --size 540x960 \
      --screenshot /tmp/play.png --frames 420 > '$out/run.txt' 2>&1" \
  --customize-hook="copy-out /tmp/play.png '$out'" \
  --customize-hook="chroot \"\$1\" find /tmp/player -type f | sort > '$out/player-files.txt'" \
  --customize-hook="cp \"\$1\"/usr/share/applications/*.desktop \"\$1\"/usr/share/metainfo/*.xml '$out'/" \
  --customize-hook="icon=\$(sed -n 's/^Icon=//p' \"\$1\"/usr/share/applications/*.desktop); \
      for s in 48 256; do cp \"\$1/usr/share/icons/hicolor/\${s}x\${s}/apps/\$icon.png\" \
      '$out/menu-icon-'\$s.png; done" \
  "${menu[@]}" "$suite" /dev/null
echo "package-test: root made, package installed and run in $(( $(date +%s) - start )) s"

grep -q '^/usr/games/blockpop$' "$out/which.txt" || fail "blockpop is not /usr/games/blockpop: $(cat "$out/which.txt")"
version=$(sed -n 's/^project(blockpop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "^blockpop $version" "$out/version.txt" || fail "--version says: $(cat "$out/version.txt")"
echo "package-test: installed blockpop --version: $(cat "$out/version.txt")"
[ -s "$out/play.png" ] || fail "no screenshot: $(cat "$out/run.txt")"
size=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]))" "$out/play.png")
[ "$size" = 540x960 ] || fail "the screenshot is $size, not 540x960"
# An earlier build's settings (made above in the data folder) moved to the config folder.
for f in .config/blockpop/prefs.json .config/blockpop/consent.txt .cache/blockpop/gl-program.bin \
    .local/share/blockpop/secure.json; do
  grep -q "^/tmp/player/$f$" "$out/player-files.txt" || fail "no $f after a game: $(cat "$out/player-files.txt")"
done
! grep -q "share/blockpop/\(prefs.json\|consent.txt\)$" "$out/player-files.txt" || fail "settings left in the data folder"
grep -q "prefs: moved prefs.json, consent.txt to /tmp/player/.config/blockpop" "$out/run.txt" || fail "no info line of the move: $(cat "$out/run.txt")"
desktop-file-validate "$out"/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$out"/*.metainfo.xml || fail "appstreamcli validate"
for s in 48 256; do
  got=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]))" "$out/menu-icon-$s.png")
  [ "$got" = "${s}x${s}" ] || fail "the menu entry's $s px icon is $got"
done

# `make install PREFIX=...` puts the same files where the package puts them under /usr.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix" > /dev/null
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) > "$out/install-files.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort > "$out/package-files.txt"
diff "$out/package-files.txt" "$out/install-files.txt" || fail "make install and the package differ"
for s in 48 256; do
  if [ -f "$out/menu-$s.xwd" ]; then convert "xwd:$out/menu-$s.xwd" "$out/menu-$s.png"; fi
done
echo "package-test: ok ($(wc -l < "$out/package-files.txt") files; results in $out)"
