#!/usr/bin/env bash
# Makes the skin from tools/skin/skin.tsv: every picture, the application icons, the notice
# sound and core/skin/skin.qrc. Needs breeze-icon-theme, fonts-noto-cjk and sox (tool time
# only; the results are kept in the repository). Usage: tools/skin/makeskin.sh [build dir]
# Outside data: breeze-icon-theme, fonts-noto-cjk
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
breeze=/usr/share/icons/breeze
[ -d "$breeze/actions" ] || { echo "makeskin: $breeze missing (apt-get install breeze-icon-theme)" >&2; exit 1; }

cmake --build "$build" --target makeskin --parallel "${TESV_JOBS:-3}"
rm -rf core/skin/png core/skin/appicon core/skin/wav
mkdir -p core/skin/wav
QT_QPA_PLATFORM=offscreen "$build/tools/skin/makeskin" "$PWD" "$breeze"

# The notice: two soft bell tones, a fifth apart, 0.4 s, 16-bit mono; no dither so that the
# same tools make the same bytes.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -D -n -r 22050 -b 16 -c 1 "$tmp/a.wav" synth 0.13 sine 880 fade q 0.004 0.13 0.09
sox -D -n -r 22050 -b 16 -c 1 "$tmp/b.wav" synth 0.27 sine 1318.5 fade q 0.004 0.27 0.24
sox -D "$tmp/a.wav" "$tmp/b.wav" core/skin/wav/IDR_WAVE_MSGNOTICE.wav vol 0.6
