#!/usr/bin/env bash
# Builds the interface and the server stand-in, starts the stand-in with a fresh password on a
# free loopback port, and opens the interface connected to it. Closing the window stops the
# stand-in. Everything the demo writes lives in a private folder that is removed at the end.
# Extra arguments go to the stand-in (see build/default/server/quarrow-server-standin --help).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --target quarrow-server-interface quarrow-server-standin

demo=$(mktemp -d "${TMPDIR:-/tmp}/quarrow-demo.XXXXXX")
chmod 700 "$demo"
standin_pid=""
cleanup() {
  if [ -n "$standin_pid" ]; then kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  rm -rf "$demo"
}
trap cleanup EXIT INT TERM

umask 077
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" > "$demo/password"

mkfifo "$demo/standin.out"
build/default/server/quarrow-server-standin --port 0 --password-file "$demo/password" \
  --state-file "$demo/server-state.xml" "$@" > "$demo/standin.out" &
standin_pid=$!
exec 3< "$demo/standin.out"
port=""
while IFS= read -r -t 20 line <&3; do
  echo "stand-in: $line"
  case "$line" in
    "listening on "*) port=${line##*:}; break ;;
  esac
done
[ -n "$port" ] || { echo "run-demo: the server stand-in did not start" >&2; exit 1; }
# Keep printing what the stand-in says.
cat <&3 &

# The interface's own settings for this demo: connect at once to the stand-in. The password
# stands here in clear text, as an earlier version would have written it; the interface reads it
# and the whole folder is removed when the demo ends. The demo's password stays out of the
# desktop's keyring.
cat > "$demo/interface.xml" <<XML
<QuarrowServer>
    <Settings>
        <Item name="Last Server Address" type="string">127.0.0.1</Item>
        <Item name="Last Server Port" type="numeric">$port</Item>
        <Item name="Last Server Password" type="string">$password</Item>
        <Item name="Always use last server" type="numeric">1</Item>
    </Settings>
</QuarrowServer>
XML

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-demo: no display found; starting under Xvfb" >&2
  QUARROW_INTERFACE_SETTINGS="$demo/interface.xml" QUARROW_INTERFACE_KEY="$demo/interface.key" \
    QUARROW_INTERFACE_KEYRING=none xvfb-run -a build/default/src/app/quarrow-server-interface
else
  QUARROW_INTERFACE_SETTINGS="$demo/interface.xml" QUARROW_INTERFACE_KEY="$demo/interface.key" \
    QUARROW_INTERFACE_KEYRING=none build/default/src/app/quarrow-server-interface
fi
