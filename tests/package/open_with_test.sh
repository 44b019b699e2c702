#!/usr/bin/env bash
# A program file opens with Vexo as a double click in a file manager opens it: with the MIME
# type and the desktop entry the package installs (the entry's Exec pointing at a copy of
# this build's vexo), `gio open` on a .VXT file starts vexo on a private X server with the
# file as its argument, and vexo opens it in the program editor.
#
#   open_with_test.sh SOURCE_DIR VEXO_EXECUTABLE
set -uo pipefail
src=$1
vexo=$2
for tool in Xvfb gio pgrep xdotool update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed"; exit 1; }
done

scratch=$(mktemp -d)
xvfb=
cleanup() {
  # vexo ends on SIGTERM as Beenden does (it writes its settings): wait for that.
  pkill -TERM -f "^$scratch/app/vexo" 2>/dev/null
  local deadline=$((SECONDS + 10))
  while pgrep -f "^$scratch/app/vexo" >/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits until the command succeeds, for at most $1 seconds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

mkdir -p "$scratch/app" "$scratch/home" "$scratch/runtime" "$scratch/data/mime/packages" \
         "$scratch/data/applications"
chmod 700 "$scratch/runtime"
cp "$vexo" "$scratch/app/vexo"
cp "$src/resources/mime/vexo-program.xml" "$scratch/data/mime/packages/vexo.xml"
sed "s|^Exec=vexo %f|Exec=$scratch/app/vexo %f|" "$src/packaging/de.nobrix.Vexo.desktop" \
  > "$scratch/data/applications/de.nobrix.Vexo.desktop"
update-mime-database "$scratch/data/mime" >/dev/null 2>&1
update-desktop-database "$scratch/data/applications"

file=$scratch/home/AMPEL.VXT
printf '[Vexo]\r\nDatei=AMPEL.VXT\r\nName=Ampel\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=100\r\nVersion=1.10\r\nAutor=Test\r\nLine=10\r\nPROGRAMM\r\n\t Ausgang 1 = I\r\nENDE.\r\n' > "$file"

fifo=$scratch/displayfd
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 display < "$fifo" || { echo "FAILED: no X server"; exit 1; }

export DISPLAY=:$display HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime \
       XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
       XDG_DATA_DIRS=$scratch/data:/usr/share QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP

type=$(gio info -a standard::content-type "$file" | sed -n 's/.*standard::content-type: //p')
[ "$type" = application/x-vexo-program ] || { echo "FAILED: the file's type is '$type'"; exit 1; }
gio open "$file" || { echo "FAILED: gio open"; exit 1; }

started() { pgrep -f "^$scratch/app/vexo" >/dev/null; }
wait_for 20 started || { echo "FAILED: gio open did not start vexo"; exit 1; }
pid=$(pgrep -f "^$scratch/app/vexo" | head -n 1)
args=$(tr '\0' '\n' < "/proc/$pid/cmdline" | tail -n +2)
[ "$args" = "$file" ] || { echo "FAILED: vexo was started with '$args'"; exit 1; }
# The editor's caption names the program file it holds.
editor() { xdotool search --name '^Vexo - AMPEL.VXT$' >/dev/null 2>&1; }
wait_for 30 editor || { echo "FAILED: the program editor did not open the file"; exit 1; }
echo "gio open started $scratch/app/vexo with $file"
