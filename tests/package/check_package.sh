#!/usr/bin/env bash
# Packs the build tree as scripts/package does (CPack, no compiling) into a
# folder of its own, then checks the package: its file list, its fields and
# dependencies, lintian, the AppStream and desktop files inside it, its
# manual pages, and that the stripped programs still run.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)
deb=$(ls "$work"/varnel_*.deb)
version=$(head -n1 "$build/generated/version/version.txt")
echo "package: $(basename "$deb")"

# Every file, in its standard place, and nothing else.
expected='./usr/bin/varnel
./usr/bin/varnel-cli
./usr/bin/varnel-web
./usr/share/applications/com.kestraven.Varnel.desktop
./usr/share/bash-completion/completions/varnel
./usr/share/bash-completion/completions/varnel-cli
./usr/share/bash-completion/completions/varnel-web
./usr/share/doc/varnel/changelog.gz
./usr/share/doc/varnel/copyright
./usr/share/fish/vendor_completions.d/varnel-cli.fish
./usr/share/fish/vendor_completions.d/varnel-web.fish
./usr/share/fish/vendor_completions.d/varnel.fish
./usr/share/icons/hicolor/scalable/apps/varnel.svg
./usr/share/man/man1/varnel-cli.1.gz
./usr/share/man/man1/varnel-web.1.gz
./usr/share/man/man1/varnel.1.gz
./usr/share/metainfo/com.kestraven.Varnel.metainfo.xml
./usr/share/mime/packages/varnel.xml
./usr/share/zsh/vendor-completions/_varnel'
files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | sort)
if [ "$files" != "$expected" ]; then
  fail "file list differs:"
  diff <(echo "$expected") <(echo "$files") || true
fi
dpkg-deb -c "$deb" | grep -q -v ' root/root ' && fail "a file not owned by root"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varnel ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
depended=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for needed in libc6 libstdc++6 libgtk-4-1 libwebkitgtk-6.0-4 libglib2.0-0 libre2-9 libicu72 libssl3 libnettle8 \
              libfyaml0 libtomlplusplus3 fonts-dejavu-core; do
  grep -qxF "$needed" <<<"$depended" || fail "Depends lacks $needed: $depends"
done
[ "$(field Recommends)" = git ] || fail "Recommends is '$(field Recommends)', not git"

lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

root="$work/root"
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.kestraven.Varnel.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
desktop-file-validate "$root/usr/share/applications/com.kestraven.Varnel.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=varnel %F' "$root/usr/share/applications/com.kestraven.Varnel.desktop" || fail "Exec is not varnel %F"
for page in varnel varnel-web varnel-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
for program in varnel varnel-web varnel-cli; do
  out=$("$root/usr/bin/$program" --version) || fail "$program --version exits non-zero"
  [ "$out" = "$program $version" ] || fail "$program --version says '$out'"
done

[ "$failures" -eq 0 ] && echo "package checks passed"
exit "$failures"
