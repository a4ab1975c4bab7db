#!/usr/bin/env bash
# The Debian package as Debian's tools see it. One step a call:
#   package_test.sh build    BUILD_DIR PACKAGE_DIR          makes the package with CPack
#   package_test.sh contents BUILD_DIR PACKAGE_DIR VERSION  its control fields and files
#   package_test.sh lintian  BUILD_DIR PACKAGE_DIR          lintian finds no errors
#   package_test.sh metadata BUILD_DIR PACKAGE_DIR          desktop entry, AppStream, manual page
set -euo pipefail

step=$1
build=$2
package_dir=$3

AppId=io.github.frimble.frimble

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

the_package() {
    local debs=("$package_dir"/frimble_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one frimble_*.deb in $package_dir"
    echo "${debs[0]}"
}

# Every file the package ships, as "mode path" (links also name their target),
# and nothing else.
expected_files() {
    cat <<EOF
-rwxr-xr-x ./usr/games/frimble
-rwxr-xr-x ./usr/games/frimble-x11
-rwxr-xr-x ./usr/libexec/frimble/frimble-sound-check
-rw-r--r-- ./usr/share/applications/$AppId.desktop
-rw-r--r-- ./usr/share/doc/frimble/changelog.gz
-rw-r--r-- ./usr/share/doc/frimble/copyright
-rw-r--r-- ./usr/share/games/frimble/data.zip
-rw-r--r-- ./usr/share/icons/hicolor/128x128/apps/frimble.png
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/frimble.png
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/frimble.png
lrwxrwxrwx ./usr/share/man/man6/frimble-x11.6.gz -> frimble.6.gz
-rw-r--r-- ./usr/share/man/man6/frimble.6.gz
-rw-r--r-- ./usr/share/metainfo/$AppId.metainfo.xml
EOF
}

# Unpacks the package into a temporary folder, $tree, removed on exit.
unpack() {
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    dpkg-deb -x "$1" "$tree"
}

# Each shared library the program needs must come from a package in Depends.
check_depends() {
    local deb=$1 program=$2 multiarch depends library owner
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    depends=$(dpkg-deb --field "$deb" Depends)
    for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -n1 | cut -d: -f1)
        [ -n "$owner" ] || fail "no installed package has $library"
        sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -Fxq "$owner" ||
            fail "Depends lacks $owner, which has $library: $depends"
    done
}

case $step in
build)
    rm -rf "$package_dir"
    cpack -G DEB -B "$package_dir" --config "$build/CPackConfig.cmake" >"$build/package-test.log" 2>&1 ||
        fail "cpack failed: $(cat "$build/package-test.log")"
    the_package >/dev/null
    ;;

contents)
    version=$4
    deb=$(the_package)
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = frimble ] || fail "Package is $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not the project's $version"
    [ "$(field Section)" = games ] || fail "Section is $(field Section)"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
    [ "$(field Description | wc -l)" -gt 2 ] || fail "the description has no extended text"
    dpkg-deb --info "$deb" >/dev/null

    listing=$(dpkg-deb --contents "$deb")
    if grep -v ' root/root ' <<<"$listing"; then fail "entries above are not owned by root"; fi
    got=$(awk '$1 !~ /^d/ { $2 = $3 = $4 = $5 = ""; print }' <<<"$listing" | tr -s ' ' | sort)
    diff -u <(expected_files | sort) - <<<"$got" || fail "the package's files differ from the list above"

    unpack "$deb"
    cmp -s "$build/data.zip" "$tree/usr/share/games/frimble/data.zip" || fail "the packaged data.zip is not the build's"
    for size in 48 128 256; do
        kind=$(file -b "$tree/usr/share/icons/hicolor/${size}x$size/apps/frimble.png")
        [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "the ${size}px icon is $kind"
    done
    check_depends "$deb" "$tree/usr/games/frimble-x11"
    check_depends "$deb" "$tree/usr/libexec/frimble/frimble-sound-check"
    ;;

lintian)
    deb=$(the_package)
    report=$(lintian --fail-on none "$deb" 2>/dev/null)
    [ -z "$report" ] || echo "$report"
    if grep -q '^E: ' <<<"$report"; then fail "lintian reports errors"; fi
    ;;

metadata)
    deb=$(the_package)
    unpack "$deb"
    desktop="$tree/usr/share/applications/$AppId.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$tree/usr/games/$exec_name" ] || fail "the desktop entry starts $exec_name, which the package lacks"
    # The desktop matches the running window with its entry by the window's class.
    grep -Fxq 'StartupWMClass=Frimble' "$desktop" || fail "the desktop entry names no StartupWMClass=Frimble"
    appstreamcli validate --no-net "$tree/usr/share/metainfo/$AppId.metainfo.xml" ||
        fail "appstreamcli rejects the metadata"
    # The tree check also matches the metadata with the desktop entry.
    appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli rejects the installed tree"

    page="$tree/usr/share/man/man6/frimble.6.gz"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page has troff warnings: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
    # Every option the program lists, and the two it accepts without listing.
    options=$("$build/frimble-x11" -help 2>&1 >/dev/null | sed -n 's/^\t\([^ ]*\) .*/\1/p' | tr '/' '\n')
    for option in $options -fs -help; do
        grep -Eq -- "(^|[ ,])$option([ ,]|$)" <<<"$text" || fail "the manual page does not describe $option"
    done
    ;;

*)
    fail "unknown step $step"
    ;;
esac
