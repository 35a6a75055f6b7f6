#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zembrit-profile's commands on real files: what each prints, what it leaves in
# the file, and its exit status.
source "$(dirname "$0")/tool-lib.sh" "$1"

crlf() { printf '%s\r\n' "$@"; }
rule=$(printf -- '-%.0s' {1..49})

# --- set creates the file where FILE says and updates in place; get matches any case ---
expect 0 "" set p.xml General Seagull "tastes like chicken"
expect 0 "" set p.xml Colors fore red
expect 0 "" set p.xml general SEAGULL "a bird"
expect 0 "" set p.xml Sizes width ""
crlf '<xml>' $'\t<General>' $'\t\t<Seagull>a bird</Seagull>' $'\t</General>' \
    $'\t<Colors>' $'\t\t<fore>red</fore>' $'\t</Colors>' $'\t<Sizes>' $'\t\t<width></width>' \
    $'\t</Sizes>' '</xml>' | expect_file p.xml
expect 0 $'a bird\n' get p.xml GENERAL seagull
expect 0 $'\n' get p.xml sizes WIDTH
expect 1 "" get p.xml General fore
expect 1 "" get p.xml Missing Seagull
mkdir sub
expect 0 "" set sub/q.xml S k -- -v
expect 0 $'-v\n' get sub/q.xml S k
[[ -f sub/q.xml ]] || fail "set sub/q.xml did not create the file below the working directory"

# --- list: store order, one line per record, escapes keep each record on one line ---
expect 0 $'General\tSeagull\ta bird\nColors\tfore\tred\nSizes\twidth\t\n' list p.xml
expect 0 $'Colors\tfore\tred\n' list p.xml COLORS
expect 1 "" list p.xml Missing
expect 0 "" set e.xml 'S x' $'k\tey' $'a\\b\tc\nd\re'
expect 0 $'S x\tk\\tey\ta\\\\b\\tc\\nd\\re\n' list e.xml

# --- list --json: exactly one array, members in order, UTF-8 as is ---
expect 0 "" set j.xml 'Ünï' 'k"ey' $'say "hi"\\\t/\n€😀'
expect 0 '[{"section":"Ünï","key":"k\"ey","value":"say \"hi\"\\\t/\n€😀"}]'$'\n' list j.xml --json
expect 1 $'[]\n' list j.xml Other --json
expect 0 '[{"section":"Colors","key":"fore","value":"red"}]'$'\n' list --json p.xml colors

# --- dump: the store's own listing texts, verbatim ---
expect 0 $'000\tGeneral / Seagull = \'a bird\'\t\n001\tColors / fore = \'red\'\t\n002\tSizes / width = \'\'\t\n' \
    dump p.xml
expect 0 "Contents of section: general"$'\n'"$rule"$'\t\n'$'Seagull = \'a bird\'\t\n' dump p.xml general
expect 1 "Contents of section: None"$'\n'"$rule"$'\t\n' dump p.xml None
crlf '<xml>' '</xml>' >empty.xml
expect 0 "" dump empty.xml

# --- list and dump escape control characters; get prints the exact bytes ---
# A file holds no C0 control but TAB, LF and CR (tools/TerminalTextTest.cpp
# covers the rest); DEL and the C1 range it may hold.
# VALUE as the file holds it | list's field | dump's value
shown=(
    $'a\x7f'"|a\\x7f|a\\x7f"
    $'\xc2\x85\xc2\x9b\xc2\xa0€'"|\\u0085\\u009b"$'\xc2\xa0€'"|\\u0085\\u009b"$'\xc2\xa0€'
    "a&#13;b|a\\rb|a\\rb"
    "a&#9;b&#10;c|a\\tb\\nc|a"$'\t'"b"$'\n'"c"
    "C:\\Tools\\\\server\\x|C:\\\\Tools\\\\\\\\server\\\\x|C:\\Tools\\\\server\\x"
    "\\e \\a \\r \\x1B \\u0085|\\\\e \\\\a \\\\r \\\\x1B \\\\u0085|\\\\e \\\\a \\\\r \\\\x1B \\\\u0085"
    "\\\\e \\xZZ \\u12|\\\\\\\\e \\\\xZZ \\\\u12|\\\\\\\\e \\xZZ \\u12"
)
for row in "${shown[@]}"; do
    IFS='|' read -r -d '' stored listed dumped <<<"$row"
    dumped=${dumped%$'\n'}  # what the here-string adds
    printf '<xml><S><k>%s</k></S></xml>' "$stored" >c.xml
    expect 0 "S"$'\t'"k"$'\t'"$listed"$'\n' list c.xml
    expect 0 "000"$'\t'"S / k = '$dumped'"$'\t\n' dump c.xml
    expect 0 "Contents of section: S"$'\n'"$rule"$'\t\n'"k = '$dumped'"$'\t\n' dump c.xml S
done
printf '<xml><S><k>a\x7f\xc2\x85</k></S></xml>' >c.xml
expect 0 $'a\x7f\xc2\x85\n' get c.xml S k
expect 0 '[{"section":"S","key":"k","value":"a\u007f\u0085"}]'$'\n' list c.xml --json

# --- delete: a whole section, or every record of one key; nothing matched leaves the file ---
crlf '<xml>' $'\t<S>' $'\t\t<k>1</k>' $'\t\t<j>2</j>' $'\t\t<K>3</K>' $'\t</S>' \
    $'\t<T>' $'\t\t<k>4</k>' $'\t</T>' '</xml>' >d.xml
expect 0 $'1\n' get d.xml s K
expect 0 "" delete d.xml s K
expect 0 $'S\tj\t2\nT\tk\t4\n' list d.xml
cp d.xml before.xml
expect 1 "" delete d.xml S k
expect 1 "" delete d.xml Missing
cmp -s d.xml before.xml || fail "a delete that matched nothing changed the file"
expect 0 "" delete d.xml t
expect 0 $'S\tj\t2\n' list d.xml

# --- sections and keys: distinct names, first occurrence's order and spelling ---
crlf '<xml>' $'\t<General>' $'\t\t<a>1</a>' $'\t\t<B>2</B>' $'\t\t<A>3</A>' $'\t</General>' \
    $'\t<Tab_x0009_bed>' $'\t\t<k_x000A_ey>4</k_x000A_ey>' $'\t</Tab_x0009_bed>' \
    $'\t<GENERAL>' $'\t\t<b>5</b>' $'\t\t<c>6</c>' $'\t</GENERAL>' '</xml>' >n.xml
expect 0 $'General\nTab\\tbed\n' sections n.xml
expect 0 '["General","Tab\tbed"]'$'\n' sections n.xml --json
expect 0 $'a\nB\nc\n' keys n.xml general
expect 0 '["a","B","c"]'$'\n' keys n.xml GENERAL --json
expect 0 $'k\\ney\n' keys n.xml $'Tab\tbed'
expect 1 "" keys n.xml Missing
expect 1 $'[]\n' keys n.xml Missing --json
expect 0 "" sections empty.xml
expect 0 $'[]\n' sections empty.xml --json

# --- get: a default for a missing pair, every value of a pair, JSON ---
expect 0 $'1\n' get n.xml General a --default x
expect 0 $'x\n' get n.xml General missing --default x
expect 0 $'-1\n' get n.xml General missing --default -1
expect 0 $'\n' get n.xml General missing --default ""
expect 0 $'1\n3\n' get n.xml general A --all
expect 0 '"1"'$'\n' get n.xml General a --json
expect 0 '["1","3"]'$'\n' get n.xml General a --all --json
expect 0 '"x"'$'\n' get n.xml General missing --json --default x
expect 0 $'x\n' get n.xml General missing --all --default x
expect 1 "" get n.xml General missing --all
expect 1 "" get n.xml General missing --json
expect 0 '"say \"hi\"\\\t/\n€😀"'$'\n' get j.xml 'Ünï' 'k"ey' --json

# --- add appends even where the pair exists; set changes the first of them ---
expect 0 "" add a.xml 'Recent File List' File one.txt
expect 0 "" add a.xml 'recent file list' FILE two.txt
expect 0 $'one.txt\ntwo.txt\n' get a.xml 'Recent File List' File --all
expect 0 "" set a.xml 'Recent File List' File first.txt
expect 0 $'Recent File List\tFile\tfirst.txt\nRecent File List\tFILE\ttwo.txt\n' list a.xml

# --- set --stdin: the value is every byte of standard input ---
# VALUE bytes as printf writes them | how list shows them
stdin_values=(
    $'line 1\r\nline 2\r\n|line 1\\r\\nline 2\\r\\n'
    $'trailing\n\n|trailing\\n\\n'
    $'  blanks  \t|  blanks  \\t'
    "|"
)
for row in "${stdin_values[@]}"; do
    IFS='|' read -r -d '' value listed <<<"$row"
    listed=${listed%$'\n'}  # what the here-string adds
    printf '%s' "$value" | expect 0 "" set s.xml S k --stdin
    expect 0 "S"$'\t'"k"$'\t'"$listed"$'\n' list s.xml
    printf '%s' "$value" | expect 0 "" add s2.xml S k --stdin
done
expect 0 $'line 1\r\nline 2\r\n\ntrailing\n\n\n  blanks  \t\n\n' get s2.xml S k --all
head -c 1048576 /dev/urandom | base64 -w 0 | head -c 1048576 >"$OUT/big"
expect 0 "" set s.xml S big --stdin <"$OUT/big"
{ cat "$OUT/big" && echo; } | cmp -s - <("$TOOL" get s.xml S big) || fail "a 1 MB value from stdin did not read back"

# --- a value that looks like an option is stored after "--" ---
for value in -h --help --foo -10 - --; do
    expect 0 "" set o.xml S k -- "$value"
    expect 0 "$value"$'\n' get o.xml S k
done
expect 0 "" add o.xml S -- -k -v
expect 0 $'-v\n' get o.xml S -- -k

# --- a word that reads as a negative number is a value ---
expect 0 "" set n.xml Window Left -10
expect 0 "" add n.xml Window Scale -2.5
expect 0 $'-10\n' get n.xml Window Left
expect 0 $'-2.5\n' get n.xml Window Scale --default -1

# --- get with a default: a first run, before any file or folder exists ---
expect 0 $'x\n' get missing.xml S k --default x
expect 0 $'"x"\n' get nodir/missing.xml S k --default x --json
expect 0 $'["x"]\n' get missing.xml S k --default x --all --json
expect 1 $'[]\n' get n.xml Window None --all --json
[[ ! -e missing.xml && ! -e nodir ]] || fail "get with a default created a file or folder"

# --- --app NAME: the program's profile in the user's configuration folder ---
mkdir home
app_folder=$WORK/home/.config/myapp
as_user() { HOME=$WORK/home XDG_CONFIG_HOME=relative "$@"; }
as_user expect 0 $'first run\n' get --app myapp S k --default "first run"
[[ ! -e $WORK/home/.config ]] || fail "get --app created the configuration folder"
as_user expect 0 "" set --app myapp General Seagull "tastes like chicken"
[[ $(stat -c %a "$WORK/home/.config" "$app_folder") == $'700\n700' ]] ||
    fail "the folders are not 0700: $(stat -c '%a %n' "$WORK/home/.config" "$app_folder")"
crlf '<xml>' $'\t<General>' $'\t\t<Seagull>tastes like chicken</Seagull>' $'\t</General>' '</xml>' |
    expect_file "$app_folder/myapp.xml"
as_user expect 0 "" add --app=myapp General Gull gray
echo '["set","Window","Left","10"]' | as_user expect 0 "" batch --app myapp
as_user expect 0 $'tastes like chicken\n' get --app myapp General Seagull
as_user expect 0 $'General\nWindow\n' sections --app myapp
as_user expect 0 $'Seagull\nGull\n' keys --app myapp General
as_user expect 0 $'Window\tLeft\t10\n' list --app myapp Window
as_user expect 0 $'000\tGeneral / Seagull = \'tastes like chicken\'\t\n001\tGeneral / Gull = \'gray\'\t\n002\tWindow / Left = \'10\'\t\n' \
    dump --app myapp
as_user expect 0 "" delete --app myapp Window
echo '["set","S","k","v"]' | HOME=$WORK/home XDG_CONFIG_HOME=$WORK/xdg expect 0 "" batch --app other
[[ -f $WORK/xdg/other/other.xml ]] || fail "batch --app did not follow XDG_CONFIG_HOME"

# --- an empty (0-byte) file is an empty profile ---
: >zero.xml
expect 1 "" get zero.xml S k
expect 0 "" list zero.xml
expect 0 "" sections zero.xml
expect 0 "" dump zero.xml
expect 1 "" delete zero.xml S
[[ ! -s zero.xml ]] || fail "a delete that matched nothing wrote the empty file"
expect 0 "" set zero.xml S k v
crlf '<xml>' $'\t<S>' $'\t\t<k>v</k>' $'\t</S>' '</xml>' | expect_file zero.xml
[[ $(ls zero.xml*) == $'zero.xml\nzero.xml.lock' ]] || fail "beside the empty file: $(ls zero.xml*)"

# --- set, add, delete and batch change only the records they touch in a file written by hand ---
hand() {
    printf '%s\n' '<?xml version="1.0" encoding="ISO-8859-1"?>' '<!-- Settings of the demonstration -->' \
        '<!-- edited by hand -->' "<settings version=\"2\" owner='me'>" '    <General>' \
        $'        <Name>Caf\xe9</Name>' '        <Colour>red</Colour>' '    </General>' \
        '    <Window>' '        <Left>10</Left>' '    </Window>' '</settings>'
}
hand >hand.xml
expect 0 "" set hand.xml General Colour 'blue € & more'
expect 0 "" add hand.xml General Colour second
expect 0 "" delete hand.xml Window
printf '%s\n' '["set","Fonts","Face","Sans"]' | expect 0 "" batch hand.xml
hand | sed -e 's|<Colour>red</Colour>|<Colour>blue \&#8364; \&amp; more</Colour>\n        <Colour>second</Colour>|' \
    -e '/<Window>/,/<\/Window>/d' -e 's|^</settings>|    <Fonts>\n        <Face>Sans</Face>\n    </Fonts>\n</settings>|' |
    expect_file hand.xml
expect 0 $'blue € & more\n' get hand.xml General Colour

# --- help and version: every command with one line, and an example for each ---
expect 0 $'zembrit-profile 1.0.0.1\n' --version
commands=(get set add delete batch list sections keys dump)
run --help
[[ $rc == 0 ]] || fail "--help: exit status $rc"
cp "$OUT/stdout" "$OUT/help"
for command in "${commands[@]}"; do
    grep -Eq "^  $command +[a-z]" "$OUT/help" || fail "--help does not list $command on a line of its own"
    run "$command" --help
    [[ $rc == 0 ]] || fail "$command --help: exit status $rc"
    grep -Eq "^ +(.*\| *)?zembrit-profile $command " "$OUT/stdout" || fail "$command --help shows no example"
done

finish
