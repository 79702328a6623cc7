#!/usr/bin/env bash
# The installed programs run from their tree as the menu entry starts them:
# no LD_LIBRARY_PATH, a user of their own (HOME, XDG folders), the emulated
# mouse. They find the device library and the skins relative to their own
# folder, also after the tree is moved, and keep their data in the user's
# data home even though the staged bin folder is writable.
# shellcheck source=CheckSupport.sh
source "$(dirname "$0")/CheckSupport.sh"

# A user of its own, and nothing of the build's environment.
user() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
        XDG_RUNTIME_DIR="$work/runtime" PELMO_DISPLAY=headless "$@"
}
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
bin="$STAGED/$BINDIR"

version=$(user "$bin/pelmoctl" --version 2>&1)
[ "$version" = "pelmoctl $VERSION" ] || fail "pelmoctl --version says \"$version\""
help=$(user "$bin/PelmoMice" --help 2>&1) || fail "PelmoMice --help fails: $help"
grep -q "^usage: PelmoMice" <<<"$help" || fail "PelmoMice --help does not show the usage: $help"

# pelmoctl loads the installed library and keeps the emulated mouse's
# default state and the settings it reads in the data home.
output=$(user "$bin/pelmoctl" --emulate info 2>&1) || fail "pelmoctl --emulate info fails: $output"
output=$(user "$bin/pelmoctl" --emulate --quiet read 2>&1) || fail "pelmoctl --emulate read fails: $output"
[ -f "$work/home/data/pelmo/emulated-mouse.state" ] || fail "the emulated mouse's state is not in \$XDG_DATA_HOME/pelmo"
[ -f "$work/home/data/pelmo/profile/AllProfile" ] || fail "the settings read are not in \$XDG_DATA_HOME/pelmo/profile"
leftovers=$(find "$bin" -mindepth 1 ! -name PelmoMice ! -name pelmoctl)
[ -z "$leftovers" ] || fail "the programs wrote into their own folder: $leftovers"

# The installed program's picture of its window is the build tree's: same
# skins, same library, same emulated mouse.
snapshot() {
    local program=$1 picture=$2
    shift 2
    user "$program" --emulate="$work/$(basename "$picture").state" --snapshot "$picture" "$@" >"$work/out" 2>&1 ||
        fail "$program --snapshot fails: $(cat "$work/out")"
}
snapshot "$BUILD_BIN/PelmoMice" "$work/built.png" --home "$work/build-home"
snapshot "$bin/PelmoMice" "$work/installed.png"
cmp -s "$work/built.png" "$work/installed.png" ||
    fail "the installed program's window differs from the build tree's (see its skins and library)"

# A moved tree keeps working: every path is relative to the executable.
cp -al "$STAGED" "$work/moved"
snapshot "$work/moved/$BINDIR/PelmoMice" "$work/moved.png"
cmp -s "$work/built.png" "$work/moved.png" || fail "the program in a moved tree does not show its skins"
output=$(user "$work/moved/$BINDIR/pelmoctl" --emulate="$work/moved.state" info 2>&1) ||
    fail "pelmoctl in a moved tree fails: $output"

[ "$failures" -eq 0 ] || exit 1
echo "the installed programs run from their tree"
