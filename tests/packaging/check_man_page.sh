#!/usr/bin/env bash
# Checks one manual page: it renders without a single warning, its title and NAME match its file
# name, it has the sections its readers look for, and, given its program, it lists exactly the
# keys and options that the program's --help lists.
#
# Usage: check_man_page.sh PAGE [PROGRAM]
#   PAGE:    man/NAME.SECTION, written in the man macros
#   PROGRAM: the built program of a section 6 page, when it answers --help
set -euo pipefail

page=$1
program=${2:-}
file=$(basename "$page")
name=${file%.*}
section=${file##*.}
failures=0
fail() {
  echo "$file: $*"
  failures=$((failures + 1))
}

# groff prints nothing on standard error for a clean page; -ww turns on every warning.
if ! warnings=$(groff -man -ww -z "$page" 2>&1) || [ -n "$warnings" ]; then
  fail "groff warns:"
  echo "$warnings"
fi

# .TH NAME SECTION ...: man shows it in the header; a page copied from another keeps the old one.
read -r _ title title_section _ < <(grep -m1 '^\.TH ' "$page" || true)
if [ "$title" != "${name^^}" ] || [ "$title_section" != "$section" ]; then
  fail ".TH says '$title $title_section', expected '${name^^} $section'"
fi
name_line=$(awk '/^\.SH /{in_name = ($2 == "NAME"); next} in_name {print; exit}' "$page")
[[ "$name_line" == "$name \\- "* ]] || fail "NAME begins '$name_line', expected '$name \\- ...'"

# The section headings, one a line, quotes removed.
headings=$(sed -n 's/^\.SH *"\{0,1\}\([^"]*\)"\{0,1\} *$/\1/p' "$page")
if [ "$section" = 6 ]; then
  required=(NAME SYNOPSIS DESCRIPTION KEYS FILES "EXIT STATUS" EXAMPLES "SEE ALSO")
  [ -n "$program" ] && required+=(OPTIONS)
else
  required=(NAME SYNOPSIS DESCRIPTION FILES EXAMPLES "SEE ALSO")
fi
for heading in "${required[@]}"; do
  grep -qx "$heading" <<<"$headings" || fail "no section $heading"
done

# The tags of a section's .TP paragraphs: the first word of the line after each .TP, font macro
# and quotes removed, \- read as -.
page_tags() {
  awk -v wanted="$1" '
    /^\.SH / { heading = $0; sub(/^\.SH +"?/, "", heading); sub(/"? *$/, "", heading); next }
    heading != wanted { next }
    /^\.TP/ { tag_next = 1; next }
    tag_next {
      tag_next = 0
      if ($1 ~ /^\./) { $1 = "" }
      split($0, words, " ")
      tag = words[1]
      gsub(/"/, "", tag)
      gsub(/\\-/, "-", tag)
      print tag
    }' "$page" | sort
}

# The first word of each line of a --help section ("Keys:", "Options:"): entries are indented by
# two spaces, the continuations of an entry by more.
help_entries() {
  awk -v wanted="$1" '
    $0 == wanted { inside = 1; next }
    inside && /^$/ { inside = 0 }
    inside && /^  [^ ]/ { print $1 }' <<<"$help" | sort
}

compare() {
  local what=$1 from_help=$2 from_page=$3
  if [ "$from_help" != "$from_page" ]; then
    fail "$what differ between --help (<) and the page (>):"
    diff <(echo "$from_help") <(echo "$from_page") || true
  elif [ -z "$from_help" ]; then
    fail "no $what found in --help"
  fi
}

if [ -n "$program" ]; then
  help=$("$program" --help)
  compare keys "$(help_entries Keys:)" "$(page_tags KEYS)"
  compare options "$(help_entries Options:)" "$(page_tags OPTIONS)"
elif [ "$section" = 6 ] && [ -z "$(page_tags KEYS)" ]; then
  fail "KEYS lists no key"
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "$file: renders cleanly${program:+, lists the keys and options of $(basename "$program") --help}"
