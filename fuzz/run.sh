#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time, one after another:
#   fuzz/run.sh [BUILD_DIR] [SECONDS] [TARGET...]
# Without targets it runs them all; FUZZ_TARGETS (a blank-separated list) does the same as naming them, so that
# `make fuzz FUZZ_TARGETS=fuzz_ini` runs one. Corpora grow in BUILD_DIR/fuzz-corpus (seeded from fuzz/corpus);
# a finding is written to BUILD_DIR/fuzz-findings/<target>/ and makes the run fail, and each target's log and
# final statistics are kept in BUILD_DIR/fuzz-findings/<target>.log. Turn a finding into a regression test by
# copying its input into fuzz/regressions/<target>/ (replayed here on every run) and into a test of the reader.
# A run writes only into BUILD_DIR and the temporary folder (TMPDIR, /tmp when unset).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-build-fuzz}
seconds=${2:-60}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
all_targets="fuzz_list_container fuzz_note_line fuzz_bookmark_line fuzz_ini fuzz_body_format fuzz_version_file
    fuzz_update_package fuzz_bundle fuzz_note_file fuzz_rtf_reader fuzz_speech_request"
targets=${*:-${FUZZ_TARGETS:-$all_targets}}
jobs=${JOBS:-$(nproc)}
sanitizers="address,undefined"

for target in $targets; do
    case " $(echo $all_targets) " in
    *" $target "*) ;;
    *)
        echo "Unknown fuzz target: $target (known: $(echo $all_targets))" >&2
        exit 2
        ;;
    esac
done

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DZK_FUZZ=ON \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers"
fi
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets

build=$(cd "$build" && pwd)
# Settings and caches the readers might write go into the build folder, not the user's home.
export HOME="$build/fuzz-home"
export XDG_CONFIG_HOME="$HOME/config" XDG_CACHE_HOME="$HOME/cache" XDG_DATA_HOME="$HOME/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
export TMPDIR="${TMPDIR:-/tmp}"
# Known leaks of the archive library (see the file); the slow unwinder names the library's frames.
export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

status=0
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    log="$build/fuzz-findings/$target.log"
    mkdir -p "$corpus" "$findings"
    seeds=""
    [ -d "$here/corpus/$target" ] && seeds="$here/corpus/$target"
    regressions=""
    [ -d "$here/regressions/$target" ] && regressions="$here/regressions/$target"
    echo "== $target: $seconds s ($(date -u '+%Y-%m-%d %H:%M UTC'))"
    # shellcheck disable=SC2086
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" $seeds $regressions >"$log" 2>&1; then
        echo "   FINDING: see $log and $findings/"
        status=1
    else
        grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "$log" | sed 's/^/   /'
        echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
    fi
done
exit $status
