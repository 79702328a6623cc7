#!/usr/bin/env bash
# The staged tree holds every file of the program where a Linux system looks
# for it; the icons have the sizes their folders promise; the programs'
# run path points into the tree, never into the build folder; the
# pkg-config file names the prefix the tree was installed to.
# shellcheck source=CheckSupport.sh
source "$(dirname "$0")/CheckSupport.sh"

expected=(
    "$BINDIR/PelmoMice"
    "$BINDIR/pelmoctl"
    "$LIBDIR/libpelmo_api.so"
    "$LIBDIR/pkgconfig/pelmo_api.pc"
    "$INCLUDEDIR/pelmo_api.h"
    "$DATADIR/pelmo/PelmoSkin/Background_mask.bmp"
    "lib/udev/rules.d/70-pelmo.rules"
    "$DATADIR/applications/$APP_ID.desktop"
    "$DATADIR/metainfo/$APP_ID.metainfo.xml"
    "$DATADIR/icons/hicolor/scalable/apps/$APP_ID.svg"
    "$DATADIR/icons/hicolor/48x48/apps/$APP_ID.png"
    "$DATADIR/icons/hicolor/128x128/apps/$APP_ID.png"
    "$DATADIR/icons/hicolor/256x256/apps/$APP_ID.png"
    "$MANDIR/man1/PelmoMice.1"
    "$MANDIR/man1/pelmoctl.1"
    "$DATADIR/bash-completion/completions/pelmoctl"
)
for file in "${expected[@]}"; do
    [ -f "$STAGED/$file" ] || fail "$file is missing from the installed tree"
done
for program in PelmoMice pelmoctl; do
    [ -x "$STAGED/$BINDIR/$program" ] || fail "$BINDIR/$program is not executable"
done

# Every skin folder, with every picture the build drew into it.
for folder in PelmoSkin PelmoSkin1 PelmoSkin2 PelmoSkin3; do
    built=$(cd "$BUILD_BIN/$folder" && find . -type f | sort)
    installed=$(cd "$STAGED/$DATADIR/pelmo/$folder" 2>/dev/null && find . -type f | sort)
    [ -n "$built" ] && [ "$built" = "$installed" ] ||
        fail "$DATADIR/pelmo/$folder does not hold the pictures of $BUILD_BIN/$folder"
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 128 256; do
    png="$STAGED/$DATADIR/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    read -r width height < <(od -An -j16 -N8 -tu1 "$png" 2>/dev/null |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "${width:-}x${height:-}" = "${size}x${size}" ] || fail "the ${size}x${size} icon is ${width:-?}x${height:-?}"
done

# The installed programs find the library through their own folder only.
for program in PelmoMice pelmoctl; do
    runpath=$(readelf -d "$STAGED/$BINDIR/$program" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    case "$runpath" in
    '$ORIGIN/'*) ;;
    *) fail "$program's run path is \"$runpath\", not one relative to \$ORIGIN" ;;
    esac
    if readelf -d "$STAGED/$BINDIR/$program" | grep -q "$(dirname "$BUILD_BIN")"; then
        fail "$program still names the build folder"
    fi
done

pc="$STAGED/$LIBDIR/pkgconfig/pelmo_api.pc"
grep -qx "prefix=$STAGED" "$pc" || fail "pelmo_api.pc does not name the prefix $STAGED: $(grep '^prefix=' "$pc")"
grep -qx "Version: $VERSION" "$pc" || fail "pelmo_api.pc does not carry the version $VERSION"

[ "$failures" -eq 0 ] || exit 1
echo "the installed tree is complete"
