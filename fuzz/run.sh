#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time: fuzz/run.sh [BUILD_DIR] [SECONDS].
# Corpora grow in BUILD_DIR/fuzz-corpus (seeded from fuzz/corpus); a finding is written to
# BUILD_DIR/fuzz-findings/<target>/ and makes the run fail. Turn a finding into a regression test by copying
# its input into fuzz/regressions/<target>/ and the test that replays it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-build-fuzz}
seconds=${2:-60}
jobs=${JOBS:-$(nproc)}
sanitizers="address,undefined"
# Readers of files write their input to a temporary file and stores sync on save: on tmpfs that costs little.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DZK_FUZZ=ON \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers"
fi
cmake --build "$build" -j "$jobs" --target zk_fuzzers

status=0
for target in fuzz_list_container fuzz_note_line fuzz_bookmark_line fuzz_ini fuzz_body_format \
    fuzz_version_file fuzz_update_package fuzz_rtf_reader; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$corpus" "$findings"
    seeds=""
    [ -d "$here/corpus/$target" ] && seeds="$here/corpus/$target"
    regressions=""
    [ -d "$here/regressions/$target" ] && regressions="$here/regressions/$target"
    echo "== $target: $seconds s"
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" $seeds $regressions \
        > "$build/fuzz-findings/$target.log" 2>&1; then
        echo "   FINDING: see $build/fuzz-findings/$target.log and $findings/"
        status=1
    else
        grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/fuzz-findings/$target.log" | sed 's/^/   /'
    fi
done
exit $status
