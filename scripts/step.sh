# Sourced by the set-up scripts: step WHAT COMMAND... prints "TAG: WHAT" and runs the command
# with its output appended to LOG; on failure it shows the log's last lines and exits 1.
# The caller sets STEP_TAG and STEP_LOG.
step() {
  local what=$1
  shift
  echo "$STEP_TAG: $what"
  if ! "$@" >>"$STEP_LOG" 2>&1; then
    echo "$STEP_TAG: failed; the last lines of $STEP_LOG:" >&2
    tail -n 40 "$STEP_LOG" >&2
    exit 1
  fi
}
