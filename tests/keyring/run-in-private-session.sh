#!/usr/bin/env bash
# The keyring test's two worlds under their first names: a private bus with an unlocked
# gnome-keyring (with-provider) or with no secret store (without-provider).
# Usage: run-in-private-session.sh with-provider|without-provider TEST_BINARY [ARGS...]
set -euo pipefail
case ${1:-} in
with-provider) mode=keyring-unlocked ;;
without-provider) mode=bus ;;
*) echo "usage: $0 with-provider|without-provider TEST_BINARY [ARGS...]" >&2; exit 2 ;;
esac
shift
exec bash "$(dirname "$0")/../desktop/run-in-desktop-session.sh" "$mode" "$@"
