# Sourced by the benchmark scripts: a stand-in on a free loopback port, and an interface settings
# file that connects to it at start. Needs $standin, $work, the array pids and $script (for errors).

# start_standin OUT STAND-IN-OPTIONS...: starts the stand-in writing to OUT, sets $port.
start_standin() {
  local out=$1
  shift
  : > "$out"
  "$standin" --port 0 --no-state-file --quiet --print-backlog "$@" > "$out" &
  pids+=("$!")
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "$script: the stand-in did not start" >&2; exit 1; }
}

# field LINE NAME: the figure after NAME in a "name value ..." line.
field() { awk -v name="$2" '{for (i = 1; i < NF; i++) if ($i == name) print $(i + 1)}' <<<"$1"; }
# last_backlog OUT: the stand-in's latest backlog line.
last_backlog() { grep '^backlog ' "$1" | tail -n 1 || true; }

# write_interface_settings FILE PORT: settings that connect to 127.0.0.1:PORT at start.
write_interface_settings() {
  cat > "$1" <<XML
<QuarrowServer>
    <Settings>
        <Item name="Last Server Address" type="string">127.0.0.1</Item>
        <Item name="Last Server Port" type="numeric">$2</Item>
        <Item name="Always use last server" type="numeric">1</Item>
    </Settings>
</QuarrowServer>
XML
}

# write_servers_settings FILE PORT...: settings whose window connects at start to 127.0.0.1 on the
# first port, and reopens a tab for each other port, in order (saved servers marked to open at
# start, as the window leaves them when it closes with those tabs open).
write_servers_settings() {
  local file=$1 own=$2
  shift 2
  {
    echo '<QuarrowServer>'
    echo '    <Settings>'
    echo '        <Item name="Last Server Address" type="string">127.0.0.1</Item>'
    echo "        <Item name=\"Last Server Port\" type=\"numeric\">$own</Item>"
    echo '        <Item name="Always use last server" type="numeric">1</Item>'
    echo '    </Settings>'
    echo '    <Servers>'
    local order=1 p
    for p in "$@"; do
      echo "        <Server name=\"stand-in $((order + 1))\" address=\"127.0.0.1\" port=\"$p\" start=\"$order\"/>"
      order=$((order + 1))
    done
    echo '    </Servers>'
    echo '</QuarrowServer>'
  } > "$file"
}
