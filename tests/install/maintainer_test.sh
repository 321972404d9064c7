#!/usr/bin/env bash
# The package's maintainer as the configure step finds it
# (cmake/debian_maintainer.cmake): DEBFULLNAME and DEBEMAIL when they are
# set, without a word; else the building user at the host, with one warning
# line when lintian would refuse that address.
#   maintainer_test.sh SOURCE
set -euo pipefail
script=$1/cmake/debian_maintainer.cmake
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# $1: what the case is; $2: the warning expected, or empty; the rest: the
# command that prints the maintainer.
expect() {
  local what=$1 warning=$2
  shift 2
  "$@" -P "$script" >"$tmp/out" 2>"$tmp/err"
  if [ -n "$warning" ]; then
    if [ "$(wc -l <"$tmp/err")" -ne 2 ] || ! head -n 1 "$tmp/err" | grep -q "^quilby: warning: $warning"; then
      echo "FAIL $what: expected one warning line '$warning', got: $(cat "$tmp/err")"
      status=1
      return
    fi
  elif [ "$(wc -l <"$tmp/err")" -ne 1 ]; then
    echo "FAIL $what: expected no warning, got: $(cat "$tmp/err")"
    status=1
    return
  fi
  echo "ok   $what: $(tail -n 1 "$tmp/err")"
}

clean=(env -u DEBFULLNAME -u DEBEMAIL -u EMAIL)
expect "the packager's own name and address" "" \
  env DEBFULLNAME="Ada Lovelace" DEBEMAIL=ada@quilby.test cmake
grep -qx 'Ada Lovelace <ada@quilby.test>' "$tmp/err" || { echo "FAIL: not Ada Lovelace: $(cat "$tmp/err")"; status=1; }
expect "a host without a domain" "the Debian package's maintainer would be \".* <$(id -un)@vm>\", the building user at a host without a domain, which lintian refuses; set DEBFULLNAME and DEBEMAIL" \
  "${clean[@]}" cmake -DQUILBY_MAINTAINER_HOST=vm
if [ "$(id -u)" -eq 0 ]; then
  expect "root at a host with a domain" "the Debian package's maintainer would be \"root <root@box.quilby.test>\", root, the building user" \
    "${clean[@]}" cmake -DQUILBY_MAINTAINER_HOST=box.quilby.test
  expect "another user at a host with a domain" "" \
    "${clean[@]}" setpriv --reuid=65534 --regid=65534 --clear-groups cmake -DQUILBY_MAINTAINER_HOST=box.quilby.test
else
  echo "skipped: root at a host with a domain (needs root)"
  expect "the user at a host with a domain" "" "${clean[@]}" cmake -DQUILBY_MAINTAINER_HOST=box.quilby.test
fi
exit $status
