#!/usr/bin/env bash
# The installed header, pkg-config file and library build and run a C client
# of the device library, with nothing but what pkg-config says.
set -u
client_source=$1
compiler=$2
extra_flags=${3:-}
# A sanitized library needs the C++ part of the sanitizer runtime, which only
# the C++ driver links; the client itself is still compiled as C.
linker=${4:-$compiler}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PKG_CONFIG_PATH="$STAGED/$LIBDIR/pkgconfig"

[ "$(pkg-config --modversion pelmo_api)" = "$VERSION" ] || { echo "FAIL: pkg-config does not find pelmo_api $VERSION"; exit 1; }
libdir=$(pkg-config --variable=libdir pelmo_api)
# shellcheck disable=SC2046
{ "$compiler" -std=c11 -Wall -Werror $extra_flags $(pkg-config --cflags pelmo_api) -c -o "$work/client.o" "$client_source" &&
    "$linker" $extra_flags -o "$work/client" "$work/client.o" $(pkg-config --libs pelmo_api) -Wl,-rpath,"$libdir"; } ||
    { echo "FAIL: the client does not build against the installed library"; exit 1; }
output=$(env -u LD_LIBRARY_PATH PELMO_DEVICE="emulated:$work/mouse.state" "$work/client" 2>&1) ||
    { echo "FAIL: the client fails: $output"; exit 1; }
echo "$output"
