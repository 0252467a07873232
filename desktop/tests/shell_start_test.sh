#!/usr/bin/env bash
# The shipped program under Xvfb and a private D-Bus session:
#   - without a display it fails start-up with "ZAVO ONE could not start: …" and status 101;
#   - it opens its window "ZAVO ONE" at 1360 x 860;
#   - Close Window hides it; a second launch shows it again (and exits at once);
#   - screen readers see its page (the web document "ZAVO ONE" in its accessible tree);
#   - its window's class is the application id, as the desktop entry's StartupWMClass says;
#   - Quit, and `zavo-one --quit` from another process, end it while the window is hidden.
set -uo pipefail
shell=${1:?usage: shell_start_test.sh path/to/zavo-one path/to/accessible_tree_probe}
probe=${2:?usage: shell_start_test.sh path/to/zavo-one path/to/accessible_tree_probe}

if [[ -z ${ZAVO_INNER:-} ]]; then
  # Re-run inside a D-Bus session and an X server of our own.
  exec env ZAVO_INNER=1 xvfb-run -a -s '-screen 0 1920x1080x24' dbus-run-session -- "$0" "$@"
fi

passed=0
failed=0
check() {
  if eval "$2"; then
    echo "ok   - $1"
    passed=$((passed + 1))
  else
    echo "FAIL - $1"
    failed=$((failed + 1))
  fi
}

# 1. No display: the start-up failure message and status 101, no window.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$shell" 2>&1 >/dev/null)
status=$?
check "without a display: status 101" '[[ $status -eq 101 ]]'
check "without a display: message" '[[ $err == "ZAVO ONE could not start: "* ]]'

window_state() {  # prints the map state of the window titled "ZAVO ONE", or nothing
  xwininfo -name "ZAVO ONE" 2>/dev/null | sed -n 's/^ *Map State: //p'
}
window_size() {
  xwininfo -name "ZAVO ONE" 2>/dev/null | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'
}
wait_for() {  # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1))
  shift
  while ((SECONDS < until)); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}
is_viewable() { [[ $(window_state) == IsViewable ]]; }
is_hidden() { [[ $(window_state) == IsUnMapped ]]; }

# 2. Start: the window appears.
"$shell" &
pid=$!
check "the window opens" 'wait_for 30 is_viewable'
check "the window is 1360x860" '[[ $(window_size) == 1360x860 ]]'
check "screen readers see the page" '"$probe" com.zavo.darnu "ZAVO ONE"'
wm_class=$(xprop -id "$(xwininfo -name "ZAVO ONE" | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')" WM_CLASS)
check "the window's class is the application id" \
  '[[ $wm_class == "WM_CLASS(STRING) = \"com.zavo.darnu\", \"com.zavo.darnu\"" ]]'

# 3. Close Window hides it; the process keeps running.
gapplication action com.zavo.darnu close-window
check "Close Window hides the window" 'wait_for 10 is_hidden'
check "the process keeps running" 'kill -0 $pid'

# 4. A second launch is the reopen signal: the window shows again and the second process ends.
timeout 20 "$shell"
second=$?
check "the second launch ends at once" '[[ $second -eq 0 ]]'
check "the window shows again" 'wait_for 10 is_viewable'
check "with its size" '[[ $(window_size) == 1360x860 ]]'

# 5. Quit while hidden ends the process.
gapplication action com.zavo.darnu close-window
wait_for 10 is_hidden
gapplication action com.zavo.darnu quit
wait_for 15 bash -c "! kill -0 $pid 2>/dev/null"
check "Quit ends the process while hidden" '! kill -0 $pid 2>/dev/null'
wait $pid 2>/dev/null
quit_status=$?
check "exit status 0" '[[ $quit_status -eq 0 ]]'
kill $pid 2>/dev/null

# 6. `zavo-one --quit` from another process ends a shell whose window is hidden.
"$shell" &
pid=$!
wait_for 30 is_viewable
gapplication action com.zavo.darnu close-window
wait_for 10 is_hidden
timeout 20 "$shell" --quit
asker=$?
check "--quit itself ends with status 0" '[[ $asker -eq 0 ]]'
wait_for 15 bash -c "! kill -0 $pid 2>/dev/null"
check "--quit ends the hidden shell" '! kill -0 $pid 2>/dev/null'
kill $pid 2>/dev/null

echo "$passed passed, $failed failed"
((failed == 0))
