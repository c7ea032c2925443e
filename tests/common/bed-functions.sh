# Sourced by the test beds (pipewire-bed, wayland-bed): the daemons they start, and waiting for
# them.
#
# children: the process ids of the daemons, which stop_all ends and waits for (the beds trap it
# on EXIT).
children=()
stop_all() {
  local pid
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${children[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# wait_for SECONDS COMMAND...: waits until the command succeeds, up to the seconds given (in
# tenths); 1 when it never did.
wait_for() {
  local tenths=$(( $1 * 10 ))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
}
