#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window under Xvfb with a checksum list
# loaded and verified, one file of it changed since the list was made, the
# pointer resting on that file's verdict.
#   scripts/screenshot.sh --signed [OUT] makes docs/signed-list.png instead:
# a download's SHA256SUMS with its SHA256SUMS.gpg, signed by a key made for
# the picture in a keyring of its own, opened and checked with F5, the bar
# saying the good signature and the run's result.
# Drives the real program with keys, as a user would.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" libgtest-dev xvfb xdotool imagemagick matchbox-window-manager gnupg

build="${VELMORA_BUILD_DIR:-$here/build-run}"
signed=0
if [ "${1:-}" = "--signed" ]; then
  signed=1
  shift
fi
if [ $signed -eq 1 ]; then
  out="${1:-$here/docs/signed-list.png}"
else
  out="${1:-$here/docs/screenshot.png}"
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target velmora >/dev/null

work="$(mktemp -d /tmp/velmora.XXXX)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # The agent that made the picture's key lives in its keyring's folder.
  [ -d "$work/g" ] && GNUPGHOME="$work/g" gpgconf --kill all 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

demo="$work/Downloads"
mkdir -p "$demo"
if [ $signed -eq 1 ]; then
  # A download with its list and the list's detached signature; the signer's
  # key is in the keyring (a short path: gpg-agent's socket lives there).
  export GNUPGHOME="$work/g"
  mkdir -m 700 "$GNUPGHOME"
  gpg --batch -q --passphrase '' --quick-gen-key 'Debian CD signing key <debian-cd@lists.debian.org>' \
    ed25519 sign never 2>/dev/null
  head -c 400000 /dev/urandom >"$demo/debian-12.5.0-amd64-netinst.iso"
  head -c 300000 /dev/urandom >"$demo/debian-12.5.0-amd64-DVD-1.iso"
  (cd "$demo" && sha256sum debian-12.5.0-amd64-netinst.iso debian-12.5.0-amd64-DVD-1.iso >SHA256SUMS)
  gpg --batch -q --output "$demo/SHA256SUMS.gpg" --detach-sign "$demo/SHA256SUMS"
fi

# Sample files and their list; then one of them changes.
if [ $signed -eq 0 ]; then
head -c 180000 /dev/urandom >"$demo/debian-12.5.0-amd64-netinst.iso"
head -c 52000 /dev/urandom >"$demo/holiday-photo.jpg"
head -c 9000 /dev/urandom >"$demo/report-2024.pdf"
printf 'shopping list\nmilk\nbread\n' >"$demo/notes.txt"
head -c 30000 /dev/urandom >"$demo/velmora-1.1.tar.gz"
(cd "$demo" && md5sum debian-12.5.0-amd64-netinst.iso holiday-photo.jpg report-2024.pdf \
   notes.txt velmora-1.1.tar.gz >MD5SUMS)
printf 'eggs\n' >>"$demo/notes.txt"
fi
list="$demo/MD5SUMS"
[ $signed -eq 1 ] && list="$demo/SHA256SUMS"

# A display of our own, with a window manager for focus.
n=90
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 960x560x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" "$build/shell/velmora" >/dev/null 2>&1 &
pids+=($!)
wid="$(xdotool search --sync --name '^Velmora 1.1--Corvel$' | head -n 1)"
sleep 1
xdotool windowfocus --sync "$wid"

# Ctrl+O, type the list's path into the file dialog, then MD5 > Velmora.
xdotool key --clearmodifiers ctrl+o
xdotool search --sync --name '^Open$' >/dev/null
sleep 0.7
xdotool type --delay 8 "$list"
sleep 0.3
xdotool key Return
sleep 1
xdotool windowfocus --sync "$wid"
sleep 0.3
if [ $signed -eq 1 ]; then
  # F5 checks the list; the bar then starts with its signature.
  xdotool key F5
  sleep 1.5
  xdotool mousemove --window "$wid" 700 400
  sleep 0.5
  mkdir -p "$(dirname "$out")"
  import -window root "$out"
  echo "screenshot: $out"
  exit 0
fi
# The mouse, not Alt+M: matchbox keeps Alt+M for itself.
xdotool mousemove --window "$wid" 85 8 click 1
sleep 0.5
xdotool mousemove --window "$wid" 115 30 click 1
sleep 1.2
# Select a passed row, then rest the pointer on the changed file's verdict:
# its tint and mark stay in sight, and its tooltip shows both digests.
xdotool mousemove --window "$wid" 260 150 click 1
sleep 0.3
xdotool mousemove --window "$wid" 420 110
sleep 0.2
xdotool mousemove --window "$wid" 424 111
sleep 1.8
mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "screenshot: $out"
