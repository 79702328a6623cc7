#!/usr/bin/env bash
# pelmoctl's installed bash completion, driven as bash drives it: a command
# line and a cursor position in, the candidates out. Cases are
# "line|what the candidates must hold|what they must not hold" (words
# separated by spaces; the line ends where the cursor is).
set -u
completion="$STAGED/$DATADIR/bash-completion/completions/pelmoctl"
# shellcheck source=/dev/null
source "$completion" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/profiles"
touch "$work/profiles/fast.zrp" "$work/profiles/slow.zrp" "$work/mouse.state"

failures=0
candidates() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    COMPREPLY=()
    _pelmoctl
    printf '%s\n' "${COMPREPLY[@]}" | sed 's/ $//'
}
check() {
    local line=$1 wanted=$2 unwanted=${3:-} got word
    got=$(candidates "$line")
    for word in $wanted; do
        grep -qxF -- "$word" <<<"$got" || {
            echo "FAIL: \"$line\" does not offer \"$word\"; it offers: $(echo $got)"
            failures=$((failures + 1))
        }
    done
    for word in $unwanted; do
        if grep -qxF -- "$word" <<<"$got"; then
            echo "FAIL: \"$line\" offers \"$word\""
            failures=$((failures + 1))
        fi
    done
}

# bash's own word breaks: the completion cuts what it offers after '=' and ':'.
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
while IFS='|' read -r line wanted unwanted; do
    [ -z "$line" ] && continue
    check "$line" "$wanted" "$unwanted"
done <<CASES
pelmoctl |info show set profile read apply lights reset export import restore-session unplug plug|--json
pelmoctl re|read reset restore-session|info
pelmoctl --|--emulate --emulate= --trace --home --quiet --version --help|info
pelmoctl --emulate --quiet |info restore-session|--quiet
pelmoctl --trace $work/mo|$work/mouse.state|info
pelmoctl --emulate=$work/mo|$work/mouse.state|
pelmoctl --home $work/|$work/profiles|$work/mouse.state
pelmoctl info --|--json --help|--verify
pelmoctl apply --|--verify --profile --help|--json
pelmoctl apply --profile |1 2 3 4 5|
pelmoctl set --|--profile --no-apply --verify --help|--json
pelmoctl reset --|--verify --help|--json
pelmoctl apply --profile 2 $work/profiles/f|$work/profiles/fast.zrp|$work/profiles/slow.zrp
pelmoctl export $work/profiles/|$work/profiles/fast.zrp $work/profiles/slow.zrp|
pelmoctl read --out $work/profiles/s|$work/profiles/slow.zrp|
pelmoctl lights |on off|
pelmoctl profile |1 2 3 4 5|
pelmoctl set --profile 2 ra|rate=|
pelmoctl set rate=|125 250 500 1000|off
pelmoctl set power-saving=|off 60 120|
pelmoctl set button1|button1= button10= button11=|button2=
pelmoctl set button4=ke|key:|
pelmoctl set button4=dpi-|dpi-up dpi-down dpi-level-switch|key:
pelmoctl restore-session --|--help|--json
pelmoctl pro|profile profile-name|read
pelmoctl profile-name |1 2 3 4 5|
pelmoctl profile-name --|--json --help|--verbose
pelmoctl follow --|--verbose --enable --disable --help|--json
pelmoctl apps |list add remove default|1
pelmoctl apps list --|--json|--verbose
pelmoctl apps default |stay 1 2 3 4 5|list
pelmoctl apps add gimp |1 2 3 4 5|stay
pelmoctl apps remove gimp ||1 stay
CASES

# With '=' and ':' kept in the word, whole words come back.
COMP_WORDBREAKS=$' \t\n'
check "pelmoctl set rate=5" "rate=500"
check "pelmoctl --emulate=$work/mo" "--emulate=$work/mouse.state"

# Every command pelmoctl's own help lists is completed.
listed=$("$STAGED/$BINDIR/pelmoctl" --help | sed -n '/^commands:/,/^$/s/^  \([a-z-]\+\).*/\1/p' | sort -u)
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
if [ -z "$listed" ]; then
    echo "FAIL: pelmoctl --help lists no commands"
    failures=$((failures + 1))
fi
check "pelmoctl " "$listed"

[ "$failures" -eq 0 ] || exit 1
echo "the completion offers what each command takes"
