#!/usr/bin/env bash
# The installed programs' options: what each command line prints where, and its exit
# status. A wrong command line never opens a window: the test runs without a display, where
# an attempt to open one would end with status 1 and a word about the display instead.
. "$(dirname "$0")/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
dashboard_usage="usage: dashboard [--help | --version]"
check_usage="usage: picture-check FILE [--pam OUT]"

# program # arguments # exit status # first line of standard output # standard error
cases=(
  "dashboard#--version#0#dashboard $VERSION#"
  "dashboard#--help#0#$dashboard_usage#"
  "dashboard#--verbose#2##$dashboard_usage"
  "dashboard#-h#2##$dashboard_usage"
  "dashboard#yellowcar.png#2##$dashboard_usage"
  "dashboard#--version --help#2##$dashboard_usage"
  "dashboard#--help extra#2##$dashboard_usage"
  "picture-check#--version#0#picture-check $VERSION#"
  "picture-check#--help#0#$check_usage#"
  "picture-check#--verbose#2##$check_usage"
  "picture-check#--version --help#2##$check_usage"
)
for case in "${cases[@]}"; do
  IFS='#' read -r program arguments want_status want_out want_err <<<"$case"
  set +e
  # shellcheck disable=SC2086  # the arguments are words
  env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/bin/$program" $arguments >out 2>err
  status=$?
  set -e
  what="$program $arguments"
  [ "$status" -eq "$want_status" ] || fail "$what: exit status $status, expected $want_status"
  [ "$(head -n1 out)" = "$want_out" ] || fail "$what: standard output starts '$(head -n1 out)'"
  [ "$(cat err)" = "$want_err" ] || fail "$what: standard error is '$(cat err)'"
  if [ "$want_status" -eq 2 ]; then
    [ ! -s out ] || fail "$what: a wrong command line printed to standard output"
  fi
done

# Help is more than the usage line: it names every option the usage line offers.
for program in dashboard picture-check; do
  help=$("$ROOT/bin/$program" --help)
  for option in $(head -n1 <<<"$help" | grep -oE -- '--[a-z]+'); do
    [ "$(grep -cE -- "^ +$option( |\$)" <<<"$help")" -eq 1 ] ||
      fail "$program --help doesn't explain $option"
  done
done
echo "command line: ok (${#cases[@]} cases)"
