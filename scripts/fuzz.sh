#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (in build-fuzz, apart from the g++
# builds) and runs each for a bounded time, starting from the committed corpus.
# CAPITOLIUM_FUZZ_SECONDS sets the time of each target (default 30).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $TEST_PACKAGES clang libclang-rt-dev

seconds="${CAPITOLIUM_FUZZ_SECONDS:-30}"
build="$here/build-fuzz"
corpus="$here/tests/corpus"
build_fuzzers() {
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCAPITOLIUM_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
        cmake --build "$build" -j"$(build_jobs)" --target fuzz_targets
}
step "Building the fuzz targets"
if ! quietly "$build/build.log" build_fuzzers; then
    echo "fuzz: the fuzz targets do not build" >&2
    exit 1
fi

run="$build/fuzz-run"
rm -rf "$run"/*/seeds

# Seeds for each target, from the corpus and the game's own texts.
seed_dir() { mkdir -p "$run/$1/seeds" "$run/$1/found"; echo "$run/$1/seeds"; }

dir=$(seed_dir saved_game)
for case in "$corpus"/saved/*/; do
    name=$(basename "$case")
    {
        [ -f "$case/CAPI.DAT" ] && cat "$case/CAPI.DAT"
        if [ -f "$case/ASSET.DAT" ]; then printf '\036'; cat "$case/ASSET.DAT"; fi
    } >"$dir/$name"
done

dir=$(seed_dir high_score)
for table in "$corpus"/scare/*; do
    name=$(basename "$table")
    # The first byte picks the final net worth: 450000, and 1234567.75 on a colour monitor.
    { printf '\004'; cat "$table"; } >"$dir/$name-450000"
    { printf '\206'; cat "$table"; } >"$dir/$name-1234567"
done

dir=$(seed_dir text_to_number)
n=0
for text in " 105000" "-1234.5" " .108" " 1.234568E+07" " 1.2345E-04" "1E999" "-1E-999" \
    "NAN" "INF" "Y" "" "12" "1.2.3" "+5E" "  -.5e+3x" "1E0000000000001"; do
    printf '%s' "$text" >"$dir/text-$((n += 1))"
done

dir=$(seed_dir parse_music)
n=0
for music in "MF T200 O0 P5 L2 EB" "MF T200 O0 P5 L2 BE" "T255 O6 L64 C#. D-.. P1 G+" \
    "T32 O0 L1 A... P64." "MB ML MS MN T0 O9 L0 P0 C99999999"; do
    printf '%s' "$music" >"$dir/music-$((n += 1))"
done

dir=$(seed_dir psf_font)
font=/usr/share/consolefonts/default8x16.psf.gz
if [ -f "$font" ]; then
    gzip -dc "$font" >"$dir/default8x16.psf"
    head -c 4200 "$dir/default8x16.psf" >"$dir/default8x16-cut.psf"
fi
printf '\x72\xb5\x4a\x86\0\0\0\0\x20\0\0\0\x01\0\0\0\x01\0\0\0\x10\0\0\0\x10\0\0\0\x08\0\0\0' >"$dir/psf2-header"

dir=$(seed_dir carried_game)
# A carried game of each whole saved game of the corpus, its checksum made right.
for case in "$corpus"/saved/valid-*/; do
    name=$(basename "$case")
    body="$dir/$name.body"
    printf 'CAPITOLIUM CARRIED GAME 1\n' >"$body"
    for f in CAPI.DAT ASSET.DAT; do
        printf 'FILE %s %s\n' "$f" "$(stat -c %s "$case/$f")" >>"$body"
        cat "$case/$f" >>"$body"
        printf '\n' >>"$body"
    done
    { cat "$body"; printf 'CRC32 %08x\n' "$(gzip -c <"$body" | tail -c 8 | od -An -tu4 -N4 | tr -d ' ')"; } >"$dir/$name"
    rm "$body"
done

passed=0
failed=0
for target in saved_game high_score text_to_number parse_music psf_font carried_game; do
    work="$run/$target"
    dict=()
    [ -f "$here/tests/fuzz/$target.dict" ] && dict=(-dict="$here/tests/fuzz/$target.dict")
    echo "fuzz_$target: $seconds s"
    if "$build/tests/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -artifact_prefix="$work/" -print_final_stats=1 "${dict[@]}" \
        "$work/found" "$work/seeds" >"$work/log" 2>&1; then
        passed=$((passed + 1))
        grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$work/log" | tail -1
    else
        failed=$((failed + 1))
        echo "fuzz_$target FAILED; log: $work/log" >&2
        grep -aE "FUZZ CHECK FAILED|ERROR: |runtime error|SUMMARY" -A2 "$work/log" | head -20 >&2
        ls "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-* 2>/dev/null >&2 || true
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
