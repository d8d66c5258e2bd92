#!/usr/bin/env bash
# listowiec-cli documents itself in four places besides its --help: the
# English and the Polish manual page, the bash completion, and the version
# in the manual pages, the metainfo's newest release and the changelog.
# This test fails as soon as one of them falls behind, naming what to add
# where.
#
#   cli_documentation_test.sh CLI SOURCE_DIR BUILD_PACKAGING_DIR
set -euo pipefail
cli=$1 source=$2 built=$3
export LC_ALL=C.UTF-8
failed=0
fail() { echo "FAIL: $*"; failed=1; }

help_options=$("$cli" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
[[ -n $help_options ]] || fail "--help lists no options"

# The options a manual page describes: the tags of the .TP entries in its
# OPTIONS (OPCJE) section.
man_options() {
    awk -v section="$2" '
        /^\.SH/ { inside = ($2 == section); next }
        inside && tag { gsub(/\\-/, "-"); if (match($0, /^\.[BIR]+ --[a-z][a-z0-9-]*/)) print substr($0, RSTART, RLENGTH) }
        { tag = ($0 == ".TP") }' "$1" | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u
}

compare() {
    local where=$1 found=$2 missing extra
    missing=$(comm -23 <(echo "$help_options") <(echo "$found") | tr '\n' ' ')
    extra=$(comm -13 <(echo "$help_options") <(echo "$found") | tr '\n' ' ')
    [[ -z $missing ]] || fail "listed by --help but not in $where: $missing"
    [[ -z $extra ]] || fail "in $where but not listed by --help: $extra"
}

compare packaging/man/listowiec-cli.1.in "$(man_options "$source/packaging/man/listowiec-cli.1.in" OPTIONS)"
compare packaging/man/pl/listowiec-cli.1.in "$(man_options "$source/packaging/man/pl/listowiec-cli.1.in" OPCJE)"

# What --timeout means is said in the same words in --help and in the Polish
# page: the help's text up to its parenthesis opens the page's entry.
# So is what 0 means: the help's parenthesis stands in the page's entry.
help_timeout_all=$("$cli" --help | awk '
    /^  --timeout / { on = 1; sub(/^  --timeout [A-Z]+ +/, ""); print; next }
    on && /^      / { print; next }
    { on = 0 }' | tr '\n' ' ' | tr -s ' ')
help_timeout=$(sed 's/ *(.*//' <<<"$help_timeout_all")
help_timeout_range=$(sed -n 's/^[^(]*\(([^)]*)\).*/\1/p' <<<"$help_timeout_all")
page_timeout=$(awk '
    index($0, ".BI \\-\\-timeout") == 1 { on = 1; next }
    on && /^\.TP/ { exit }
    on && !/^\./ { print }' "$source/packaging/man/pl/listowiec-cli.1.in" | tr '\n' ' ' | tr -s ' ')
[[ -n $help_timeout && ${page_timeout,,} == "${help_timeout,,}"* ]] ||
    fail "--help says of --timeout \"$help_timeout\", packaging/man/pl/listowiec-cli.1.in \"$page_timeout\""
[[ -n $help_timeout_range && ${page_timeout,,} == *"${help_timeout_range,,}"* ]] ||
    fail "--help says of --timeout \"$help_timeout_range\", packaging/man/pl/listowiec-cli.1.in \"$page_timeout\""

# What the completion offers after "listowiec-cli --".
completed=$(bash --norc --noprofile -c '
    source "$1"
    COMP_WORDS=(listowiec-cli --) COMP_CWORD=1
    _listowiec_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$source/packaging/listowiec-cli.bash" | sort -u)
compare packaging/listowiec-cli.bash "$completed"

version=$("$cli" --version)
[[ $version =~ ^listowiec-cli\ ([0-9][0-9.]*)$ ]] || fail "unexpected --version: $version"
number=${BASH_REMATCH[1]:-none}
for page in "$built"/man/listowiec-cli.1 "$built"/man/pl/listowiec-cli.1 "$built"/man/listowiec.1 "$built"/man/pl/listowiec.1; do
    grep -q "^\.TH .* \"Listowiec $number\" " "$page" || fail "$page does not give version $number"
done
newest_release=$(grep -oE '<release version="[^"]*"' "$source/packaging/org.example.listowiec.metainfo.xml" | head -n1)
[[ $newest_release == "<release version=\"$number\"" ]] ||
    fail "the metainfo's newest release is not $number: $newest_release"
newest_entry=$(head -n1 "$source/packaging/changelog")
[[ $newest_entry == "listowiec ($number) "* ]] || fail "the changelog's newest entry is not $number: $newest_entry"

exit $failed
