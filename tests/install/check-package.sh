#!/usr/bin/env bash
# Checks the Debian package the way Debian's own tools do, installs it with apt-get, checks each
# installed program's hardening and that it runs, and removes the package again.
# Usage: check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
[ -f "$deb" ] || { echo "FAIL: no package $deb" >&2; exit 1; }
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

echo "== lintian $deb"
lintian --fail-on error,warning --info "$deb"

# Without a font with the Chinese characters every text of the program is a row of boxes.
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'fonts-noto-cjk | fonts-wqy-microhei' <<<"$depends" ||
    { echo "FAIL: the package does not depend on a CJK font: $depends" >&2; exit 1; }

# Qt's buttons and dialogs speak Chinese with the program only through Qt's own catalogue.
grep -q 'qt6-translations-l10n' <<<"$depends" ||
    { echo "FAIL: the package does not depend on Qt's translations: $depends" >&2; exit 1; }

remove() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq quarrow-server-interface; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./${deb#./}"
fonts=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' fonts-noto-cjk fonts-wqy-microhei 2>/dev/null || true)
grep -q '^installed ' <<<"$fonts" || { echo "FAIL: no CJK font installed with the package" >&2; exit 1; }

echo "== hardening"
programs=$(dpkg -L quarrow-server-interface | grep '^/usr/bin/')
# Each program has every feature that Debian 12's build flags give: PIE, stack protector,
# _FORTIFY_SOURCE, RELRO and BIND_NOW. Control-flow protection is left out: Debian 12's C
# start-up files carry no IBT marking, so no program linked here can have it.
hardening-check --nocfprotection $programs

# The metrics endpoint's HTTP library comes with the package, and its service unit as systemd reads it.
grep -q 'libmicrohttpd' <<<"$depends" || { echo "FAIL: the package does not depend on libmicrohttpd: $depends" >&2; exit 1; }
unit=/usr/lib/systemd/system/quarrow-admin-metrics.service
[ -f "$unit" ] || { echo "FAIL: the package installs no $unit" >&2; exit 1; }
verified=$(systemd-analyze verify "$unit" 2>&1) && [ -z "$verified" ] ||
    { echo "FAIL: systemd-analyze verify $unit: $verified" >&2; exit 1; }

/usr/bin/quarrow-server-interface --version
/usr/bin/quarrow-server-interface --language en --version >/dev/null
/usr/bin/quarrow-admin --version
/usr/bin/quarrow-server-standin --help >/dev/null
"$(dirname "$0")/check-no-crash-trigger.sh" /usr/bin/quarrow-server-interface
echo "installed package OK"
