#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a host author
# gets: the files and links, the SONAME, the exported names, and a small C
# host built against the installed tree twice (pkg-config, CMake package),
# whose programs must equal the installed sample host's.
#
#   install-test.sh BUILD_DIR C_COMPILER CMAKE VERSION LIBDIR INCLUDEDIR BINDIR DATADIR DOCDIR [C_FLAGS]
set -euo pipefail
build=$1 cc=$2 cmake=$3 version=$4 libdir=$5 includedir=$6 bindir=$7 datadir=$8 docdir=$9
flags=${10:-}
here=$(cd "$(dirname "$0")" && pwd)
major=${version%%.*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

lib=$prefix/$libdir/libquillmar.so.$version
for f in "$lib" "$prefix/$includedir/quillmar.h" "$prefix/$bindir/quillmar-host" \
  "$prefix/$libdir/pkgconfig/quillmar.pc" "$prefix/$libdir/cmake/Quillmar/QuillmarConfig.cmake" \
  "$prefix/$libdir/cmake/Quillmar/QuillmarConfigVersion.cmake" "$prefix/$datadir/quillmar/examples/iso-gcode.tun" \
  "$prefix/$docdir/README.md" "$prefix/$docdir/tuning.md"; do
  [[ -f $f ]] || fail "not installed: ${f#"$prefix"/}"
done
[[ $(readlink "$prefix/$libdir/libquillmar.so.$major") == "libquillmar.so.$version" ]] || fail "libquillmar.so.$major is no link to libquillmar.so.$version"
[[ $(readlink "$prefix/$libdir/libquillmar.so") == "libquillmar.so.$major" ]] || fail "libquillmar.so is no link to libquillmar.so.$major"

soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
[[ $soname == "libquillmar.so.$major" ]] || fail "SONAME is '$soname', not libquillmar.so.$major"

# The dialog module, when the build has one, beside the library.
if [[ -f $build/libquillmar-ui.so ]]; then
  [[ -f $prefix/$libdir/libquillmar-ui.so ]] || fail "not installed: $libdir/libquillmar-ui.so"
fi

# Exported: the header's entry points and string functions, nothing else.
grep -o 'QMR_API [^(]*' "$prefix/$includedir/quillmar.h" | grep -o 'Qmr[A-Za-z0-9_]*$' | sort -u >"$work/declared"
nm -D --defined-only "$lib" | awk '{print $NF}' | sort -u >"$work/exported"
[[ $(wc -l <"$work/declared") -ge 40 ]] || fail "the header declares only $(wc -l <"$work/declared") functions"
extra=$(comm -13 "$work/declared" "$work/exported")
[[ -z $extra ]] || fail "exported but not declared: $extra"
missing=$(comm -23 "$work/declared" "$work/exported")
[[ -z $missing ]] || fail "declared but not exported: $missing"

tuning=$prefix/$datadir/quillmar/examples/iso-gcode.tun
layout=$(ls "$prefix/$datadir/quillmar/examples/"*.cf2 | head -1)

# The installed sample host finds the installed library by itself.
env -u LD_LIBRARY_PATH "$prefix/$bindir/quillmar-host" --tuning "$tuning" --cff2 "$layout" \
  --output "$work/sample.nc" --quiet || fail "the installed sample host"
[[ -s $work/sample.nc ]] || fail "the installed sample host wrote nothing"

# Through pkg-config.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
[[ $(pkg-config --modversion quillmar) == "$version" ]] || fail "pkg-config version $(pkg-config --modversion quillmar)"
# shellcheck disable=SC2046,SC2086
"$cc" -std=c99 -Wall -Wextra -Werror $flags "$here/host.c" $(pkg-config --cflags --libs quillmar) -o "$work/host-pc" ||
  fail "building the host through pkg-config"
LD_LIBRARY_PATH=$prefix/$libdir "$work/host-pc" "$tuning" "$layout" >"$work/pc.nc" || fail "the pkg-config host"
cmp "$work/sample.nc" "$work/pc.nc" || fail "the pkg-config host's program differs from the sample host's"

# Through the CMake package; the build's rpath finds the library.
"$cmake" -S "$here/cmake-host" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "configuring the CMake host"; }
"$cmake" --build "$work/cmake-host" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "building the CMake host"; }
env -u LD_LIBRARY_PATH "$work/cmake-host/host" "$tuning" "$layout" >"$work/cmake.nc" || fail "the CMake host"
cmp "$work/sample.nc" "$work/cmake.nc" || fail "the CMake host's program differs from the sample host's"

echo "installed, linked twice, and posted $(basename "$layout") alike: $(wc -l <"$work/sample.nc") lines"
