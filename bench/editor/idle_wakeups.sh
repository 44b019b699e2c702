#!/usr/bin/env bash
# Wake-ups of the idle main window: starts vexo with nothing open (the editor made and
# hidden, as at every start), lets it settle for two seconds, then counts the context
# switches of all its threads for five seconds from /proc. Goal: 0 per second.
#
#   bash bench/editor/idle_wakeups.sh [build/app/vexo]
# Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (e.g. xcb on Xvfb).
set -euo pipefail
vexo=${1:-build/app/vexo}
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home "$vexo" >/dev/null 2>&1 &
pid=$!
switches() {
  local sum=0 n
  for status in /proc/"$pid"/task/*/status; do
    n=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s}' "$status")
    sum=$((sum + n))
  done
  echo "$sum"
}
sleep 2
before=$(switches)
sleep 5
after=$(switches)
echo "idle wake-ups: $(((after - before) / 5)) per second (goal 0)"
