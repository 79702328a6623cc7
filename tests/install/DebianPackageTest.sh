#!/usr/bin/env bash
# `cpack -G DEB` makes a package of this build: the tree under /usr (CPack
# installs it with DESTDIR), runtime dependencies computed from the binaries,
# the fonts recommended, and the udev scripts that stay quiet without udev.
# shellcheck source=CheckSupport.sh
source "$(dirname "$0")/CheckSupport.sh"

# The package's compression is not what is checked here; leaving it out
# saves most of the time on a machine with few cores.
output=$(cd "$BUILD_FOLDER" && cpack -G DEB -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=none 2>&1) || { echo "FAIL: cpack: $output"; exit 1; }
packages=("$work"/pelmo_"$VERSION"_*.deb)
package=${packages[0]}
[ -f "$package" ] || { echo "FAIL: no pelmo_${VERSION}_*.deb in: $(ls "$work")"; exit 1; }

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = pelmo ] || fail "the package is called \"$(field Package)\""
[ "$(field Version)" = "$VERSION" ] || fail "the package's version is \"$(field Version)\""
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
depends=$(field Depends)
for library in libc6 libstdc++6 libx11-6 libudev1 libfreetype6 libfontconfig1; do
    grep -q "\b$library\b" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
recommends=$(field Recommends)
for font in fonts-dejavu-core fonts-wqy-microhei; do
    grep -q "\b$font\b" <<<"$recommends" || fail "the package does not recommend $font: $recommends"
done

contents=$(dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's#^\./#/#')
for file in "/usr/$BINDIR/PelmoMice" "/usr/$BINDIR/pelmoctl" "/usr/$LIBDIR/libpelmo_api.so" \
    "/usr/$LIBDIR/pkgconfig/pelmo_api.pc" "/usr/$INCLUDEDIR/pelmo_api.h" "/usr/lib/udev/rules.d/70-pelmo.rules" \
    "/usr/$DATADIR/pelmo/PelmoSkin3/ApplySetting_Dialog.bmp" "/usr/$DATADIR/applications/$APP_ID.desktop" \
    "/usr/$DATADIR/metainfo/$APP_ID.metainfo.xml" "/usr/$DATADIR/icons/hicolor/256x256/apps/$APP_ID.png" \
    "/usr/$MANDIR/man1/pelmoctl.1" "/usr/$DATADIR/bash-completion/completions/pelmoctl" \
    "/etc/xdg/autostart/$APP_ID-restore-session.desktop"; do
    grep -qxF "$file" <<<"$contents" || fail "the package does not hold $file"
done

# The pkg-config file names the package's prefix, not the build's.
dpkg-deb -x "$package" "$work/root"
grep -qx "prefix=/usr" "$work/root/usr/$LIBDIR/pkgconfig/pelmo_api.pc" ||
    fail "the packaged pelmo_api.pc does not name /usr: $(grep '^prefix=' "$work/root/usr/$LIBDIR/pkgconfig/pelmo_api.pc")"

# The maintainer scripts are there, executable, and succeed where no udev
# daemon answers (udevadm is replaced by one that always fails).
dpkg-deb -e "$package" "$work/control"
# Every file under /etc is a configuration file, so an edited autostart entry
# survives an upgrade.
while read -r file; do
    case "$file" in
    */) ;;
    /etc/*) grep -qxF "$file" "$work/control/conffiles" 2>/dev/null || fail "$file is not listed in conffiles" ;;
    esac
done <<<"$contents"
mkdir "$work/fake-bin"
printf '#!/bin/sh\nexit 1\n' >"$work/fake-bin/udevadm"
chmod +x "$work/fake-bin/udevadm"
for script in postinst postrm; do
    [ -x "$work/control/$script" ] || { fail "the package has no executable $script"; continue; }
    sh -n "$work/control/$script" || fail "$script is not a valid shell script"
    grep -q "udevadm control --reload" "$work/control/$script" || fail "$script does not reload the udev rules"
    action=configure
    [ "$script" = postrm ] && action=remove
    PATH="$work/fake-bin:$PATH" sh "$work/control/$script" "$action" ||
        fail "$script $action fails where udev does not run"
done

[ "$failures" -eq 0 ] || exit 1
echo "built $(basename "$package")"
