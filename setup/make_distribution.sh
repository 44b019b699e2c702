#!/usr/bin/env bash
# Makes the distribution folder of Vexo as it ships: every file of the program compressed
# with mscompress (files under 16 bytes stay as they are, since the tool writes broken data
# for them), SETUP.LOG listing them and the program item, and the installer itself.
#
#   make_distribution.sh OUTDIR SETUP_EXECUTABLE NAME=PATH...
set -euo pipefail

out=$1
installer=$2
shift 2

rm -rf "$out"
mkdir -p "$out"
log="$out/SETUP.LOG"
printf '[SETUP]\r\n' > "$log"

n=0
for spec in "$@"; do
  name=${spec%%=*}
  src=${spec#*=}
  cp "$src" "$out/$name"
  entry=$name
  if [ "$(stat -c %s "$out/$name")" -ge 16 ]; then
    mscompress "$out/$name"
    rm -f "$out/$name"
    entry="${name}_"
  fi
  # The installer gives each expanded file the permission bits of its compressed form.
  if [ -x "$src" ]; then chmod 755 "$out/$entry"; else chmod 644 "$out/$entry"; fi
  n=$((n + 1))
  printf '%d=%s\r\n' "$n" "$entry" >> "$log"
done

# The program item: file, name (Windows-1252), icon beside the program.
printf 'GROUP1=vexo,Vexo f\xfcr Quib 1.3,vexo.png\r\n' >> "$log"

cp "$installer" "$out/setup"
chmod 755 "$out/setup"
echo "Distribution in $out: $n Dateien"
