#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root, is all a COBOL program
# needs: the README's first program built and run against it the ways the
# README gives, through pkg-config and the CMake package, plus the headers
# for outside libraries. Its versions agree with what the runtime answers.
#   package_test.sh SOURCE_DIR BINARY_DIR WORK_DIR LIBDIR [VAR=value...]
# The VAR=value pairs are set for the programs built here, not for the tools.
set -euo pipefail
src=$1 bin=$2 work=$3 libdir=$4
shift 4
run_env=("$@")
. "$src/tests/install/readme_blocks.sh"
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"

cpack --config "$bin/CPackConfig.cmake" -B "$work/package" > cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "one package expected, found: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -x "$deb" root
usr=$work/root/usr
lib=$usr/$libdir

# One version: the package's, the shared library's file name and the text
# the runtime answers (checked with the program's output below).
version=$(dpkg-deb -f "$deb" Version)
release=${version%%~*}
text=${version/\~/.}
[ "$(dpkg-deb -f "$deb" Package)" = kivpanels ] || fail "package name"
for l in libkiv.so libdm6cl32.so libwin32.so; do
    [ -f "$lib/$l.$release" ] && [ ! -L "$lib/$l.$release" ] || fail "$lib/$l.$release is not the library"
    [ -L "$lib/$l" ] || fail "$lib/$l: no link for -l"
done
ls "$lib"/libdm6local.so.*.*.* > /dev/null || fail "libdm6local.so has no versioned name"
[ -x "$usr/bin/dm6cl32" ] || fail "no bin/dm6cl32"
# The editor's panel library beside the template, where KIVDIR finds it.
for f in kiv.pan kiv.cbx; do [ -s "$usr/share/kivpanels/$f" ] || fail "no share/kivpanels/$f"; done

# Run paths: the libraries and the program find the window system in the
# unpacked tree with no help from the environment.
for f in "$lib/libkiv.so" "$lib/libdm6cl32.so" "$usr/bin/dm6cl32"; do
    found=$(env -u LD_LIBRARY_PATH ldd "$f" | awk '$1 == "libwin32.so.1" { print $3 }')
    [ -n "$found" ] && [ "$(readlink -f "$found")" = "$(readlink -f "$lib/libwin32.so.1")" ] ||
        fail "$f finds libwin32.so.1 at '$found'"
done

# The README's first program, with /usr as the scratch root's. The scratch
# library directory stands in for the system's, where an installed /usr puts
# the libraries: for the linker (LIBRARY_PATH) and the loader.
readme_block "$src/README.md" 1 > hello.cob
readme_block "$src/README.md" 2 > expected
readme_block "$src/README.md" 4 > commands.sh
[ -s hello.cob ] && [ -s commands.sh ] || fail "README: the first program's blocks are missing"
grep -q "^KIV $text\$" expected || fail "README shows another version than the package's $text"
sed -i "s|/usr/|$usr/|g" commands.sh
export PKG_CONFIG_PATH=$lib/pkgconfig PKG_CONFIG_LIBDIR=$lib/pkgconfig
[ "$(pkg-config --modversion kivpanels)" = "$release" ] || fail "pkg-config version"
: > shown
while IFS= read -r line; do
    if [[ $line == cobc* ]]; then
        LIBRARY_PATH=$lib bash -ec "$line" >> cobc.log 2>&1 || { cat cobc.log; fail "README: $line"; }
    else
        env "${run_env[@]}" LD_LIBRARY_PATH="$lib" bash -ec "$line" >> shown 2>&1 || { cat shown; fail "README: $line"; }
    fi
    # A program linked with -lkiv takes the unpacked library, not the build tree's.
    if [[ $line == cobc*-fstatic-call* ]]; then
        linked=$(LD_LIBRARY_PATH=$lib ldd hello | awk '$1 == "libkiv.so.1" { print $3 }')
        [ -n "$linked" ] && [ "$(readlink -f "$linked")" = "$(readlink -f "$lib/libkiv.so.1")" ] ||
            fail "hello links libkiv.so.1 at '$linked'"
        ! readelf -d hello | grep -F "$bin/lib" || fail "hello has a run path into the build tree's libraries"
    fi
done < commands.sh
# Each line that runs the program shows the README's output once.
runs=$(grep -vc '^cobc' commands.sh)
[ "$runs" -ge 3 ] || fail "README: $runs runs of the first program against the package, 3 ways expected"
for _ in $(seq "$runs"); do cat expected; done | diff -u - shown

# The installed first example answers each library's version text, and each
# library's file carries the release of that text.
cobc -x -fstatic-call -o first_calls "$usr/share/doc/kivpanels/first_calls.cob" \
    $(pkg-config --cflags --libs kivpanels) -ldm6local >> cobc.log 2>&1 || { cat cobc.log; fail "first_calls"; }
env "${run_env[@]}" LD_LIBRARY_PATH="$lib" ./first_calls > first_calls.out 2>&1 || { cat first_calls.out; fail "first_calls ran"; }
for pair in "KIV:libkiv.so" "DM6LOCAL:libdm6local.so"; do
    answered=$(awk -v who="${pair%%:*}" '$1 == who && $2 == "version:" { print $3 }' first_calls.out)
    [ -n "$answered" ] || fail "first_calls shows no ${pair%%:*} version"
    [ -f "$lib/${pair#*:}.${answered%.*}" ] || fail "${pair%%:*} answers $answered but $lib has no ${pair#*:}.${answered%.*}"
done
[ "$(awk '$1 == "KIV" && $2 == "version:" { print $3 }' first_calls.out)" = "$text" ] || fail "KIV answers another version than the package's $text"

# The CMake package: the installed cobc rule and library targets.
mkdir cmake_user && cat > cmake_user/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(user_program NONE)
find_package(kivpanels 1 REQUIRED)
kiv_add_cobol_program(hello SOURCES ../hello.cob LIBRARIES kivpanels::kiv kivpanels::dm6local)
CMAKE
cmake -S cmake_user -B cmake_build -G Ninja "-DCMAKE_PREFIX_PATH=$usr" > cmake.log 2>&1 || { cat cmake.log; fail "find_package"; }
cmake --build cmake_build >> cmake.log 2>&1 || { cat cmake.log; fail "kiv_add_cobol_program"; }
(cd cmake_build && env "${run_env[@]}" ./hello) > shown_cmake
diff -u expected shown_cmake

# An outside panel-request library written in C against the installed header
# exports the entry the thin client looks up; the window system's interface
# compiles on its own.
cat > request.c <<'C'
#include "client/panel_request.h"
int16_t ProcessDM6Data(int type, void* buffer, int16_t* length) {
    (void)type; (void)buffer;
    return *length > DM6_PANEL_BUFFER_SIZE ? DM6_PROCESS_END : DM6_PROCESS_NO_REPLY;
}
C
cc -std=c11 -Wall -Werror -shared -fPIC -fvisibility=hidden $(pkg-config --cflags kivpanels) -o librequest.so request.c
nm -D --defined-only librequest.so | grep -qw _ProcessDM6Data || fail "the entry _ProcessDM6Data is not exported"
echo '#include "win32/win32.h"' > window.cpp
c++ -std=c++20 -fsyntax-only $(pkg-config --cflags kivpanels) window.cpp || fail "win32/win32.h"
echo "package $version: all checks passed"
