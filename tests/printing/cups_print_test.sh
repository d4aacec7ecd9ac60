#!/usr/bin/env bash
# Real printing through CUPS: a scheduler of this test's own, with a cups-pdf queue, receives
# the bundled example three ways (--print-to, /pt, and the Print command after Print Setup has
# chosen the queue); each must arrive as exactly one page. Skips (exit 77) where it cannot run.
#   cups_print_test.sh QUORVELW TEST_APP EXAMPLE
set -uo pipefail

QUORVELW=$1
TEST_APP=$2
EXAMPLE=$3
SKIP=77

skip() { echo "SKIP: $*"; exit $SKIP; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root: cups-pdf runs only under a scheduler started as root"
for tool in /usr/sbin/cupsd lpadmin lpstat pdfinfo; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (install cups cups-client printer-driver-cups-pdf poppler-utils)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is missing (install printer-driver-cups-pdf)"
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$PPD" ] || skip "$PPD is missing"

WORK=$(mktemp -d /tmp/quorvel-cups.XXXXXX) || fail "no temporary folder"
chmod 0755 "$WORK"
INSTANCE="quorveltest$$"
CONF="/etc/cups/cups-pdf-$INSTANCE.conf"  # cups-pdf reads its instance's file from here
QUEUE="quorvel_test_$$"
SOCKET="$WORK/cups.sock"
CUPSD_PID=""

cleanup() {
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$CUPSD_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$CUPSD_PID" 2>/dev/null
  fi
  rm -f "$CONF"
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK"/{root/ppd,spool/tmp,cache,state,log,out,cups-pdf-spool,config,runtime}
chmod 0700 "$WORK/runtime"
chmod 1777 "$WORK/out" "$WORK/cups-pdf-spool"
cat > "$WORK/root/cupsd.conf" <<CONFEOF
Listen $SOCKET
LogLevel warn
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONFEOF
cat > "$WORK/root/cups-files.conf" <<CONFEOF
ServerRoot $WORK/root
RequestRoot $WORK/spool
TempDir $WORK/spool/tmp
CacheDir $WORK/cache
StateDir $WORK/state
ErrorLog $WORK/log/error_log
AccessLog $WORK/log/access_log
PageLog $WORK/log/page_log
SystemGroup root
CONFEOF
cat > "$CONF" <<CONFEOF
Out $WORK/out
Spool $WORK/cups-pdf-spool
Label 2
Grp root
UserUMask 0000
CONFEOF

/usr/sbin/cupsd -f -c "$WORK/root/cupsd.conf" -s "$WORK/root/cups-files.conf" &
CUPSD_PID=$!
export CUPS_SERVER="$SOCKET"
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q "scheduler is running" && break
  kill -0 "$CUPSD_PID" 2>/dev/null || { cat "$WORK/log/error_log" 2>/dev/null; fail "the scheduler did not start"; }
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q "scheduler is running" || fail "the scheduler does not answer on $SOCKET"
lpadmin -p "$QUEUE" -v "cups-pdf:/$INSTANCE" -E -P "$PPD" >/dev/null 2>&1 || fail "lpadmin could not add the queue"
lpstat -p "$QUEUE" >/dev/null 2>&1 || fail "the queue $QUEUE is not there"

export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"

pdf_count() { find "$WORK/out" -name '*.pdf' | wc -l; }

# Waits (bounded) for the next PDF in out/ and checks that exactly one arrived, with one page.
expect_one_page() {
  local what=$1 before=$2
  for _ in $(seq 200); do
    if [ "$(pdf_count)" -gt "$before" ]; then
      sleep 0.5  # a second file of the same job would be there by now; cups-pdf closes its file
      local count file pages
      count=$(pdf_count)
      [ "$count" -eq $((before + 1)) ] || fail "$what: $((count - before)) files arrived"
      file=$(ls -t "$WORK/out"/*.pdf | head -n 1)
      for _ in $(seq 50); do  # until cups-pdf has written the whole file
        pages=$(pdfinfo "$file" 2>/dev/null | awk '/^Pages:/ {print $2}')
        [ -n "$pages" ] && break
        sleep 0.1
      done
      [ "$pages" = "1" ] || fail "$what: $file has ${pages:-no} pages"
      # cups-pdf names its file after the job's title, blanks made underscores.
      case "$(basename "$file")" in
        example.qvl_-_Plot_Report*) ;;
        *) fail "$what: the job is not titled \"example.qvl - Plot Report\": $(basename "$file")" ;;
      esac
      echo "ok: $what: one page ($(basename "$file"))"
      return 0
    fi
    sleep 0.1
  done
  cat "$WORK/log/error_log" 2>/dev/null >&2
  fail "$what: nothing arrived within 20 s"
}

run_step() {
  local what=$1; shift
  local before
  before=$(pdf_count)
  timeout 60 "$@" || fail "$what: exit status $?"
  expect_one_page "$what" "$before"
}

run_step "--print-to" "$QUORVELW" --print-to "$EXAMPLE" "$QUEUE"
run_step "/pt" "$QUORVELW" /pt "$EXAMPLE" "$QUEUE"
run_step "Print command" env QUORVEL_CUPS_QUEUE="$QUEUE" "$TEST_APP" --gtest_filter='Desktop.CupsPrintCommandWithTheQueueChosen'
echo "all three prints arrived as one page each"
