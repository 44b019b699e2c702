#!/usr/bin/env bash
# Builds the Debian package vexo_VERSION_ARCH.deb: vexo, vexo-run and quib-emu in /usr/bin,
# the installer as /usr/bin/vexo-setup, the desktop entry, icons, the MIME type of program
# files, AppStream metainfo, manual pages (German and English) and the school's defaults in
# /etc/vexo/VEXO.INI, and the class view's plugin in /usr/lib/vexo. Prints the package's path as its last line.
#
#   bash scripts/package.sh [BUILD_DIR]     (without BUILD_DIR: builds in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
if [ $# -ge 1 ]; then
  dir=$1
else
  bash scripts/install-deps.sh
  dir=$(bash scripts/build.sh | tail -n 1)
fi
dir=$(cd "$dir" && pwd)
pkg=$top/packaging

version=$(sed -n 's/^project(Vexo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
work=$dir/package
root=$work/root
rm -rf "$work"
mkdir -p "$root/DEBIAN"

# Programs, stripped as Debian ships them.
install -d "$root/usr/bin"
install -m 755 "$dir/app/vexo" "$root/usr/bin/vexo"
install -m 755 "$dir/tools/vexo-run/vexo-run" "$root/usr/bin/vexo-run"
install -m 755 "$dir/tools/quib-emu/quib-emu" "$root/usr/bin/quib-emu"
install -m 755 "$dir/setup/setup" "$root/usr/bin/vexo-setup"
# The class view's plugin, opened on demand from PREFIX/lib/vexo.
install -d "$root/usr/lib/vexo"
install -m 644 "$dir/app/vexo-klassenansicht.so" "$root/usr/lib/vexo/vexo-klassenansicht.so"
for f in "$root"/usr/bin/* "$root"/usr/lib/vexo/*.so; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f"
done

# Desktop entry, MIME type, metainfo, icons.
install -D -m 644 "$pkg/de.nobrix.Vexo.desktop" "$root/usr/share/applications/de.nobrix.Vexo.desktop"
install -D -m 644 "$top/resources/mime/vexo-program.xml" "$root/usr/share/mime/packages/vexo.xml"
install -D -m 644 "$pkg/de.nobrix.Vexo.metainfo.xml" "$root/usr/share/metainfo/de.nobrix.Vexo.metainfo.xml"
install -D -m 644 "$pkg/icons/vexo.svg" "$root/usr/share/icons/hicolor/scalable/apps/vexo.svg"
for size in 16 22 24 32 48 64 128 256; do
  d=$root/usr/share/icons/hicolor/${size}x${size}/apps
  install -d "$d"
  rsvg-convert -w "$size" -h "$size" "$pkg/icons/vexo.svg" -o "$d/vexo.png"
  chmod 644 "$d/vexo.png"
done

# Manual pages: English in man1, German in de/man1.
for page in vexo vexo-run quib-emu vexo-setup; do
  install -D -m 644 "$pkg/man/$page.1" "$root/usr/share/man/man1/$page.1"
  install -D -m 644 "$pkg/man/de/$page.1" "$root/usr/share/man/de/man1/$page.1"
done
find "$root/usr/share/man" -name '*.1' -exec gzip -9n {} +

# Documentation.
install -D -m 644 "$pkg/copyright" "$root/usr/share/doc/vexo/copyright"
install -D -m 644 "$pkg/changelog" "$root/usr/share/doc/vexo/changelog"
gzip -9n "$root/usr/share/doc/vexo/changelog"

# The school's defaults, a conffile: dpkg keeps an administrator's changes on upgrades.
install -D -m 644 "$pkg/VEXO.INI" "$root/etc/vexo/VEXO.INI"
echo /etc/vexo/VEXO.INI > "$root/DEBIAN/conffiles"

# Depends: the shared libraries the programs use, and the fonts the windows ask for.
shlib=$work/shlibdeps
mkdir -p "$shlib/debian"
printf 'Source: vexo\n\nPackage: vexo\nArchitecture: any\n' > "$shlib/debian/control"
depends=$(cd "$shlib" && dpkg-shlibdeps -O "$root"/usr/bin/* "$root"/usr/lib/vexo/*.so 2>/dev/null \
  | sed -n 's/^shlibs:Depends=//p')
depends="$depends, fonts-liberation | fonts-dejavu-core"

size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$pkg/control.in" > "$root/DEBIAN/control"
(cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z \
   | xargs -0 md5sum > DEBIAN/md5sums)
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/conffiles" "$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 755 {} +

deb=$dir/vexo_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
