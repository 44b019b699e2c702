#!/usr/bin/env bash
# Installs what is needed, builds and starts vexo. Without a VEXO.INI it runs on the simulation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=$(bash scripts/build.sh | tail -n 1)
exec "$dir/app/vexo" "$@"
