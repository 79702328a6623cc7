# Sourced by the installed tree's checks: `fail` notes a failed check and the
# script goes on, so one run lists every failure; the script ends with
# `[ "$failures" -eq 0 ] || exit 1`. `work` is a scratch folder, removed when
# the script exits.
set -u
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
