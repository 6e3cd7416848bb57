#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what the desktop and the
# shell will read of it; then builds the Debian package and checks its
# contents. Usage: packaging/check_install.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr

fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/kavro-data-analyzer.desktop"
xmllint --noout "$prefix/share/mime/packages/kavro-data-analyzer.xml"
"$prefix/bin/kavro" --help >/dev/null
for page in kavro vorn-sim; do
  out=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null) ||
    fail "man -l $page.1 failed"
  [ -z "$out" ] || fail "man -l $page.1 warns: $out"
done
bash -n "$prefix/share/bash-completion/completions/kavro"

# A flight data file is known by its content, not only by its name.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1
"$prefix/bin/kavro" simulate -o "$scratch/flight" --samples 200 >/dev/null
type=$(XDG_DATA_DIRS="$prefix/share:/usr/share" gio info -a standard::content-type \
  "$scratch/flight" 2>/dev/null | sed -n 's/.*standard::content-type: //p')
[ "$type" = application/x-kavro-flight ] || fail "a .kdf without its extension is '$type'"
# ... and opened with the program, as a file manager's double-click does.
update-desktop-database "$prefix/share/applications"
# sed reads all of its input: head would leave gio writing into a closed
# pipe, and under pipefail a busy machine then fails the check.
opener=$(PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share:/usr/share" \
  XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  gio mime application/x-kavro-flight 2>&1 | sed -n 1p)
grep -q "kavro-data-analyzer.desktop" <<<"$opener" || fail "a .kdf opens with: $opener"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/kavro-data-analyzer_*.deb | sed -n 1p)
contents=$(dpkg-deb -c "$deb")
for file in bin/DataAnalyzer bin/kavro bin/vorn-sim share/applications/kavro-data-analyzer.desktop \
  share/mime/packages/kavro-data-analyzer.xml \
  share/icons/hicolor/scalable/apps/kavro-data-analyzer.svg \
  share/icons/hicolor/48x48/apps/kavro-data-analyzer.png share/man/man1/kavro.1 \
  share/man/man1/vorn-sim.1 share/bash-completion/completions/kavro; do
  grep -q "\./usr/$file\$" <<<"$contents" || fail "$deb lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libqt6 <<<"$depends" || fail "$deb depends on no Qt library: '$depends'"
# The logbook loads SQLite by name, which the linker cannot see.
grep -q libsqlite3-0 <<<"$depends" || fail "$deb does not depend on SQLite: '$depends'"
echo "install check passed: $deb"
