#!/usr/bin/env bash
# Starts the note program from the program folder. Without a display it runs under a virtual one, saves a
# screenshot of the main window and says where it is.
set -euo pipefail
dist=$(cd "${1:-build/dist}" && pwd)
program="$dist/ZelkorNoteBook"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi
shot="$dist/screenshot.png"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1640x1000x24" bash -c '
    "$1" & pid=$!
    for _ in $(seq 1 50); do
        sleep 0.2
        xwininfo -root -tree 2>/dev/null | grep -q "ZelkorNoteBook\|V0.22" && break
    done
    sleep 1.5
    import -window root "$2"
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
' _ "$program" "$shot"
echo "No display: the note program ran under xvfb-run. Screenshot of the main window: $shot"
