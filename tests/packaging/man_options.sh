#!/usr/bin/env bash
# Checks that the man pages document the options the programs' --help lists, subcommand by
# subcommand: the same option names on both sides (--json, -o, ...), whatever the layout of
# either text.
#   man_options.sh QUORVEL QUORVELW MANDIR
# quorvel(1): each `.SS NAME` under `.SH SUBCOMMANDS` is one subcommand; its options are the
# ones named in that subsection, plus those of `.SH "INPUT OPTIONS"` when the subsection says
# "input options". `.SH OPTIONS` holds the options of the program itself. quorvelw(1): the
# options of `.SH OPTIONS`. -h and --help are left out of the comparison of subcommands, as
# every subcommand takes them whether its help names them or not.
set -uo pipefail
quorvel=$1
quorvelw=$2
mandir=$3
export QT_QPA_PLATFORM=offscreen LC_ALL=C
failed=0

# The option names in a text, one per line, sorted: a word that begins with - or -- and a
# letter, not glued to a word before it (upper-left, m_prefix and 1e-8 are not options).
options() {
  grep -oE -- '(^|[^[:alnum:]_-])--?[a-zA-Z][a-zA-Z0-9-]*' | sed -E 's/^[^-]*//' | sort -u
}
# A roff text as plain words: \- is a hyphen, font changes and quotes go.
plain() {
  sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\\(..//g; s/"//g'
}
# Lines of one man page section (.SH NAME), or of one subsection (.SS NAME) within a section.
section() {  # page section [subsection]
  plain <"$1" | awk -v sh="$2" -v ss="${3:-}" '
    /^\.SH / { name = substr($0, 5); insh = (name == sh); inss = 0; next }
    /^\.SS / { inss = (substr($0, 5) == ss); next }
    insh && (ss == "" || inss) { print }'
}
without_help() { grep -vxE -- '-h|--help'; }
compare() {  # what help-options man-options
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: --help names [$(echo $2)], the man page [$(echo $3)]"
    failed=1
  else
    echo "ok: $1: $(echo $2)"
  fi
}

page=$mandir/quorvel.1
general_help=$("$quorvel" --help) || { echo "FAIL: quorvel --help exits non-zero"; exit 1; }
# The subcommands: the first word of each indented line after the heading "Subcommands:".
mapfile -t help_subs < <(printf '%s\n' "$general_help" | awk '
  tolower($0) ~ /^subcommands:?$/ { on = 1; next }
  on && /^[[:space:]]*$/ { on = 0 }
  on && /^[[:space:]]+[a-z]/ { print $1 }' | sort -u)
mapfile -t man_subs < <(plain <"$page" | awk '
  /^\.SH / { on = ($0 == ".SH SUBCOMMANDS"); next }
  on && /^\.SS / { print $2 }' | sort -u)
[ ${#help_subs[@]} -gt 0 ] || { echo "FAIL: no subcommand list found in quorvel --help"; exit 1; }
compare "quorvel subcommands" "$(printf '%s\n' "${help_subs[@]}")" "$(printf '%s\n' "${man_subs[@]}")"

input_options=$(section "$page" "INPUT OPTIONS" | options)
all_sub_options=""
for sub in "${help_subs[@]}"; do
  help=$("$quorvel" "$sub" --help) || { echo "FAIL: quorvel $sub --help exits non-zero"; failed=1; continue; }
  from_help=$(printf '%s\n' "$help" | options | without_help)
  all_sub_options+="$from_help"$'\n'
  text=$(section "$page" SUBCOMMANDS "$sub")
  from_man=$(printf '%s\n' "$text" | options)
  if printf '%s\n' "$text" | grep -qi 'input options'; then
    from_man+=$'\n'"$input_options"
  fi
  compare "quorvel $sub" "$from_help" "$(printf '%s\n' "$from_man" | sed '/^$/d' | sort -u | without_help)"
done

# The program's own options: what the general help names beyond the subcommands' options.
own=$(printf '%s\n' "$general_help" | options | grep -vxF -f <(printf '%s\n' "$all_sub_options" | sed '/^$/d') | without_help)
compare "quorvel" "$own" "$(section "$page" OPTIONS | options | without_help)"
section "$page" OPTIONS | options | grep -qx -- '--help' || { echo "FAIL: quorvel(1) does not document --help"; failed=1; }

help=$("$quorvelw" --help) || { echo "FAIL: quorvelw --help exits non-zero"; exit 1; }
compare "quorvelw" "$(printf '%s\n' "$help" | options)" "$(section "$mandir/quorvelw.1" OPTIONS | options)"
exit $failed
