# A program's --help against its manual page: the options its help lists, with their values and second
# names, are those of the page's OPTIONS section, in the same order.
# Usage: sh tests/help_manual_test.sh PROGRAM MANUAL_PAGE
program=$1 manual=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The help's option column: "  -h, --help     show..." gives "-h, --help".
HOME=$work "$program" --help >"$work/help.txt" || {
    echo "FAILED: $program --help ended with status $?"
    exit 1
}
awk -F'  ' '/^  -/ { print $2 }' "$work/help.txt" >"$work/from_help.txt"

# The manual's: the line after each .TP of OPTIONS, its font macro's arguments put together as roff
# shows them (".BI \-\-seed " N"" gives "--seed N").
awk '
    /^\.SH/ { in_options = ($2 == "OPTIONS"); next }
    !in_options { next }
    /^\.TP/ { tag = 1; next }
    tag {
        tag = 0
        line = $0
        sub(/^\.[A-Z]+ */, "", line)
        shown = ""; quoted = 0
        for (i = 1; i <= length(line); i++) {
            c = substr(line, i, 1)
            if (c == "\"") quoted = !quoted
            else if (c == " " && !quoted) continue
            else shown = shown c
        }
        gsub(/\\-/, "-", shown)
        gsub(/\\f[BIRP]/, "", shown)
        gsub(/\\&/, "", shown)
        print shown
    }' "$manual" >"$work/from_manual.txt"

[ -s "$work/from_help.txt" ] || {
    echo "FAILED: $program --help lists no option"
    exit 1
}
if ! diff -u "$work/from_manual.txt" "$work/from_help.txt"; then
    echo "FAILED: the options of $program --help (+) are not those of $manual (-)"
    exit 1
fi
echo "$program --help lists the options of its manual page: $(tr '\n' ' ' <"$work/from_help.txt")"
