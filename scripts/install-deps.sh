#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [--fuzz]   (--fuzz adds clang for the fuzz targets)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev libssl-dev libtinyxml2-dev libpcre2-dev libicu-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev
          xvfb xauth xdotool openbox fonts-noto-cjk qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
          scdoc librsvg2-bin man-db desktop-file-utils appstream dpkg-dev
          libdw-dev gdb xdg-utils unrtf
          qtkeychain-qt6-dev libsecret-1-0 dbus dbus-x11 gnome-keyring gcr at-spi2-core hicolor-icon-theme
          openssh-client openssh-server bash-completion gettext weston qt6-wayland openbox x11-utils lintian devscripts
          libmicrohttpd-dev prometheus systemd)
for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
