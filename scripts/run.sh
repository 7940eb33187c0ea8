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
rm -f "$shot"
# A private runtime folder of its own, so that a copy running in another session does not take this start
# for a second one.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
xvfb-run -a -s "-screen 0 1640x1000x24" bash -c '
    "$1" & pid=$!
    shown=
    for _ in $(seq 1 100); do
        sleep 0.2
        kill -0 $pid 2>/dev/null || break
        if xwininfo -root -tree 2>/dev/null | grep -q "ZelkorNoteBook\|V0.22"; then
            shown=1
            break
        fi
    done
    if [ -z "$shown" ]; then
        echo "The main window of the note program did not appear." >&2
        kill $pid 2>/dev/null || true
        exit 1
    fi
    # Let the window finish its first paint before the picture is taken.
    sleep 1.5
    import -window root "$2"
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
' _ "$program" "$shot"
echo "No display: the note program ran under xvfb-run. Screenshot of the main window: $shot"
