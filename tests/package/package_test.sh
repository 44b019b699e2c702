#!/usr/bin/env bash
# Builds the Debian package from the programs of BUILD_DIR, checks it with lintian (no
# errors), unpacks it with dpkg-deb -x into a scratch root and checks what it holds there:
# the programs, the desktop entry and metainfo (validated), the icons, the manual pages,
# the conffile, and that the MIME type it installs gives program files their type.
#
#   package_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

deb=$(bash "$src/scripts/package.sh" "$build" | tail -n 1)
[ -f "$deb" ] || { echo "FAILED: no package built"; exit 1; }
case $(basename "$deb") in
  vexo_*_*.deb) ;;
  *) fail "package name $(basename "$deb")" ;;
esac

# lintian: no errors (warnings and notes are shown, they do not fail the test).
if command -v lintian >/dev/null; then
  lint=$(lintian --allow-root "$deb" 2>&1)
  echo "$lint"
  echo "$lint" | grep -q '^E: ' && fail "lintian reports errors"
else
  fail "lintian is not installed"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"

for f in usr/bin/vexo usr/bin/vexo-run usr/bin/quib-emu usr/bin/vexo-setup; do
  [ -x "$root/$f" ] || fail "$f missing or not executable"
done
[ -e "$root/usr/bin/setup" ] && fail "a bare usr/bin/setup is shipped"
[ -f "$root/usr/lib/vexo/vexo-klassenansicht.so" ] || fail "the class view's plugin is missing"
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/vexo.png
  [ -f "$icon" ] || { fail "icon ${size}x${size} missing"; continue; }
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "icon ${size}x${size} has another size"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/vexo.svg" ] || fail "scalable icon missing"
for page in vexo vexo-run quib-emu vexo-setup; do
  for dir in man1 de/man1; do
    man=$root/usr/share/man/$dir/$page.1.gz
    [ -f "$man" ] || { fail "manual page $dir/$page missing"; continue; }
    warnings=$(zcat "$man" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "manual page $dir/$page: $warnings"
  done
done
[ -f "$root/usr/share/doc/vexo/copyright" ] || fail "copyright missing"
[ -f "$root/etc/vexo/VEXO.INI" ] || fail "the school's defaults /etc/vexo/VEXO.INI missing"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/vexo/VEXO.INI \
  || fail "/etc/vexo/VEXO.INI is not a conffile"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6printsupport6 libqt6websockets6 libqrencode4 libmspack0 fonts-liberation; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done

desktop=$root/usr/share/applications/de.nobrix.Vexo.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" | grep -v 'hint:' | grep . && fail "desktop entry does not validate"
  grep -qx 'Exec=vexo %f' "$desktop" || fail "desktop entry does not pass the file (%f)"
  grep -qx 'MimeType=application/x-vexo-program;' "$desktop" || fail "desktop entry lacks the MIME type"
else
  fail "desktop entry missing"
fi
metainfo=$root/usr/share/metainfo/de.nobrix.Vexo.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
else
  fail "metainfo missing"
fi

# The MIME type as the package installs it: a program file, in either case of its
# extension, is application/x-vexo-program, and the desktop entry is its application.
data=$scratch/data
mkdir -p "$data/mime/packages" "$data/applications"
cp "$root/usr/share/mime/packages/vexo.xml" "$data/mime/packages/" || fail "MIME type missing"
cp "$desktop" "$data/applications/"
update-mime-database "$data/mime" >/dev/null 2>&1 || fail "update-mime-database"
printf 'PROGRAMM\r\nENDE.\r\n' > "$scratch/VERSUCH.VXT"
cp "$scratch/VERSUCH.VXT" "$scratch/versuch.vxt"
for f in VERSUCH.VXT versuch.vxt; do
  type=$(XDG_DATA_HOME=$data XDG_DATA_DIRS=$data:/usr/share xdg-mime query filetype "$scratch/$f")
  [ "$type" = application/x-vexo-program ] || fail "$f has the type '$type'"
done
update-desktop-database "$data/applications" || fail "update-desktop-database"
app=$(XDG_DATA_HOME=$data XDG_DATA_DIRS=$data:/usr/share xdg-mime query default application/x-vexo-program)
[ "$app" = de.nobrix.Vexo.desktop ] || fail "the program files' application is '$app'"

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "package checked: $(basename "$deb")"
