#!/usr/bin/env bash
# The manual pages against the programs: every option a program's --help
# names is described in its page, and man renders each page without a
# warning (as lintian checks it).
#
# man_pages_test.sh PROGRAM PAGE [PROGRAM PAGE]...
set -euo pipefail
fail=0
while [ $# -ge 2 ]; do
  program=$1 page=$2
  shift 2
  name=$(basename "$program")
  help=$("$program" --help) || { echo "FAIL: $name --help failed" >&2; fail=1; continue; }
  # The options: what starts an indented line of the option list, and every
  # further option on that line before its description ("-w, --window").
  options=$(sed -n 's/^ \{1,4\}\(-[-A-Za-z0-9]*\(, *-[-A-Za-z0-9]*\)*\).*/\1/p' <<<"$help" | tr ',' '\n' | tr -d ' ' | sort -u)
  [ -n "$options" ] || { echo "FAIL: no options found in $name --help" >&2; fail=1; continue; }
  # The page's text with roff's escaped dashes and font changes plain.
  text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' "$page")
  for option in $options; do
    if ! grep -Eq -- "(^|[^-A-Za-z0-9])${option}([^-A-Za-z0-9]|\$)" <<<"$text"; then
      echo "FAIL: $name --help names $option, $(basename "$page") does not describe it" >&2
      fail=1
    fi
  done
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
    if [ -n "$warnings" ]; then
      echo "FAIL: man warns about $(basename "$page"):" >&2
      echo "$warnings" >&2
      fail=1
    fi
  fi
  [ "$fail" = 0 ] && echo "$(basename "$page"): the $(wc -w <<<"$options") options of $name --help are described"
done
exit "$fail"
