#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there, each desktop file with the
# validator its desktop uses.
# Usage: check-install.sh BUILD_DIR DESKTOP_ID VERSION
set -uo pipefail
build=$1 id=$2 version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
    cat "$prefix/install.log" >&2
    fail "cmake --install"
    exit 1
fi
share=$prefix/share
readme_table=$(dirname "$0")/../../README.md

# The programs, which run from where they landed.
for program in quarrow-server-interface quarrow-server-standin; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not in bin/"
done
# No session bus for the installed program: never the machine's, nor an autolaunched one.
DBUS_SESSION_BUS_ADDRESS=disabled: "$prefix/bin/quarrow-server-interface" --version | grep -qx "quarrow-server-interface $version" ||
    fail "installed quarrow-server-interface --version does not name $version"
"$prefix/bin/quarrow-server-standin" --help >/dev/null || fail "installed stand-in's --help failed"

# Every program has a manual page that renders without a warning.
for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    page=$share/man/man1/$name.1.gz
    if [ ! -f "$page" ]; then
        fail "$name has no manual page"
        continue
    fi
    warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null) || fail "man -l $name.1.gz failed"
    [ -z "$warnings" ] || fail "man -l $name.1.gz warns: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$name.1.gz renders no NAME section"
done

# The desktop entry starts the installed program under the window's own class.
entry=$share/applications/$id.desktop
if [ -f "$entry" ]; then
    # Not even a hint: two main categories would list the program twice in some menus.
    out=$(desktop-file-validate "$entry" 2>&1)
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    grep -qx "Exec=quarrow-server-interface" "$entry" || fail "desktop entry does not run quarrow-server-interface"
    grep -qx "Icon=$id" "$entry" || fail "desktop entry does not name the icon $id"
    grep -qx "Categories=Network;FileTransfer;Monitor;" "$entry" || fail "desktop entry categories"
    grep -qx "StartupWMClass=Quarrow Server Interface" "$entry" || fail "desktop entry window class"
    grep -q "^Name\[zh_CN\]=" "$entry" || fail "desktop entry has no Chinese name"
else
    fail "no desktop entry $entry"
fi

# The icon: scalable, and a PNG of exactly each size the hicolor theme lists.
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$png" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    # PNG signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [ "$header" = "$expected" ] || fail "$png is not a ${size}x${size} PNG"
done

# The metainfo, whose newest release is this version.
metainfo=$share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    grep -m1 "<release " "$metainfo" | grep -q "version=\"$version\"" ||
        fail "metainfo's newest release is not $version"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $id.desktop"
    for program in "$prefix"/bin/*; do
        grep -q "<binary>$(basename "$program")</binary>" "$metainfo" ||
            fail "metainfo does not provide $(basename "$program")"
    done
else
    fail "no metainfo $metainfo"
fi

doc=$share/doc/quarrow-server-interface
[ -f "$doc/LICENSE" ] || fail "no LICENSE in the documentation folder"
# Debian's changelog, newest entry first, and a copyright notice with its years.
zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -qx "quarrow-server-interface ($version) unstable; urgency=medium" ||
    fail "changelog.gz does not start with the entry of $version"
grep -Eq '^Copyright: [0-9]{4}(-[0-9]{4})? ' "$doc/copyright" || fail "copyright names no years"

# The metrics service, where systemd looks for units of the prefix, running the installed tool.
unit=$prefix/lib/systemd/system/quarrow-admin-metrics.service
if [ -f "$unit" ]; then
    grep -q "^ExecStart=/.*/bin/quarrow-admin " "$unit" || fail "the metrics unit does not run quarrow-admin: $(grep ^ExecStart "$unit")"
    grep "^| " "$readme_table" | grep -q "quarrow-admin-metrics.service" || fail "the README's table of installed files leaves out the metrics unit"
else
    fail "no metrics unit in lib/systemd/system"
fi

# The README's table of installed files names each program and manual page.
readme=$(dirname "$0")/../../README.md
for file in "$prefix"/bin/* "$share"/man/man*/*; do
    grep "^| " "$readme" | grep -q "$(basename "$file")" || fail "the README's table of installed files leaves out $(basename "$file")"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; installed files:" >&2
    (cd "$prefix" && find . -type f | sort) >&2
    exit 1
fi
echo "install tree OK"
