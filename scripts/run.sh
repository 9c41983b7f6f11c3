#!/usr/bin/env bash
# Sets the machine up, builds the agenda, prepares its data folder when the
# installer exists, and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
bin=build/release/src/programs
if [ -x build/release/src/setup/ombrel-setup ]; then
  build/release/src/setup/ombrel-setup
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Aucun affichage n'est disponible (DISPLAY est vide) : lancez la commande depuis une session graphique," >&2
  echo "ou sous Xvfb : xvfb-run -s '-screen 0 1920x1080x24' scripts/run.sh" >&2
  exit 1
fi
exec "$bin/OmbrelDesk"
