#!/usr/bin/env bash
# The desktop entry, the AppStream metadata, the manual pages and the
# completion script pass the tools that read them, and name each other and
# the installed files consistently.
# shellcheck source=CheckSupport.sh
source "$(dirname "$0")/CheckSupport.sh"

desktop="$STAGED/$DATADIR/applications/$APP_ID.desktop"
metainfo="$STAGED/$DATADIR/metainfo/$APP_ID.metainfo.xml"

output=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$output" ] ||
    fail "desktop-file-validate: $output"
output=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $output"

# The menu entry starts the installed program and shows the installed icon.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$STAGED/$BINDIR/${exec_line%% *}" ] || fail "the menu entry starts \"$exec_line\", which is not in $BINDIR"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$APP_ID" ] || fail "the menu entry's icon is not $APP_ID"
grep -q "^Categories=Settings;HardwareSettings;$" "$desktop" || fail "the menu entry is not in Settings;HardwareSettings;"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $APP_ID.desktop"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "the metadata's release is not $VERSION"

for page in PelmoMice pelmoctl; do
    file="$STAGED/$MANDIR/man1/$page.1"
    output=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$output" ] || fail "man --warnings on $page.1: $output"
    output=$(groff -man -ww -z "$file" 2>&1)
    [ -z "$output" ] || fail "groff on $page.1: $output"
done
grep -q '^\.B restore\\-session' "$STAGED/$MANDIR/man1/pelmoctl.1" || fail "pelmoctl.1 does not describe restore-session"

# The manual pages keep up with the programs' own help: every option and
# command the help names, the page names too (roff writes - as \-).
roff_name() { printf '%s' "$1" | sed 's/-/\\\\-/g'; }
for option in $("$STAGED/$BINDIR/PelmoMice" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$(roff_name "$option")" "$STAGED/$MANDIR/man1/PelmoMice.1" || fail "PelmoMice.1 does not describe $option"
done
commands=$("$STAGED/$BINDIR/pelmoctl" --help | sed -n '/^commands:/,/^$/s/^  \([a-z-]\+\).*/\1/p' | sort -u)
[ -n "$commands" ] || fail "pelmoctl --help lists no commands"
for command in $commands; do
    grep -q "^\.B[IR]* $(roff_name "$command")\b" "$STAGED/$MANDIR/man1/pelmoctl.1" ||
        fail "pelmoctl.1 does not describe the command $command"
done

output=$(bash -n "$STAGED/$DATADIR/bash-completion/completions/pelmoctl" 2>&1) || fail "bash -n: $output"

[ "$failures" -eq 0 ] || exit 1
echo "the desktop entry, metadata, manual pages and completion are valid"
