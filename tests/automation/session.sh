#!/bin/sh
# session.sh DROVAN ACC.DVC: on a private session bus, starts drovan as an
# automation server and drives it with busctl as a client would: a bad and
# a good workspace, RUN, objects and their methods, the return value,
# errors, refused objects and QUIT; the reports of failed calls go to
# standard error. A second server started with -Automation:2 answers under
# its own name.
set -u
. "$(dirname "$0")/workspace.sh"

base=org.drovan.Automation.CLSID_
name=${base}32260300_502B_11CF_A009_02608CD9D16A
failed=0
fail() { echo "FAILED: $*"; failed=1; }
call() { busctl --user call "$name" /org/drovan/Automation org.drovan.Automation "$@" 2>&1; }
# expect WHAT GOT: the reply must be exactly WHAT.
expect() { [ "$2" = "$1" ] || fail "expected [$1], got [$2]"; }
# expect_error NAME TEXT GOT: a failure named NAME whose message holds TEXT.
expect_error() {
  case "$3" in *"$2"*) ;; *) fail "expected an error with [$2], got [$3]" ;; esac
}

# The server does not read the console: its input stays open and silent.
mkfifo console
"$drovan" -nw -Automation <console >server.log 2>server.err &
server=$!
exec 3>console
gdbus wait --session --timeout 20 "$name" || { fail "the server never took its name"; cat server.log; exit 1; }

expect_error ErrorInApplication "0x80004015" "$(call LOADWORKSPACE av 1 s "$work/bad.dvw")"
printf 'not a workspace' >junk.dvw
expect_error ErrorInApplication "0x80004015" "$(call LOADWORKSPACE av 1 s "$work/junk.dvw")"
# A pipe is refused at once, not waited on.
mkfifo pipe.dvw
expect_error ErrorInApplication "0x80004015" "$(call LOADWORKSPACE av 1 s "$work/pipe.dvw")"
expect_error ErrorInApplication "Can't run: no main() routine defined" "$(call RUN av 0)"
expect 'v o "/"' "$(call LOADWORKSPACE av 1 s "$work/acc.dvw")"
expect 'v b true' "$(call isloaded av 1 s "$work/acc.dvw")"
expect 'v b false' "$(call ISLOADED av 1 s "$work/junk.dvw")"

expect 'v o "/"' "$(call RUN av 0)"
ready=""
for i in $(seq 1 200); do
  ready=$(call ISREADY av 0)
  [ "$ready" = "v b true" ] && break
done
expect 'v b true' "$ready"

obj=$(call CREATEOBJ av 2 s cAcc i 40)
case "$obj" in 'v o "/org/drovan/Automation/Object/'*) ;; *) fail "CREATEOBJ gave [$obj]" ;; esac
obj=$(echo "$obj" | sed 's/^v o "\(.*\)"$/\1/')
expect 'v i 42' "$(call OBJMETHOD av 3 o "$obj" s add i 2)"
expect 'v i 42' "$(call GETRETURN av 0)"
expect 'v s "acc"' "$(call objMethod av 2 o "$obj" s name)"
expect 'v aav 2 3 i 0 i 1 i 2 3 i 10 i 11 i 12' "$(call OBJMETHOD av 2 o "$obj" s grid)"
expect 'v i 12' "$(call OBJMETHOD av 5 o "$obj" s cell aav 2 3 i 0 i 1 i 2 3 i 10 i 11 i 12 i 1 i 2)"
expect 'v d 2.5' "$(call OBJMETHOD av 5 o "$obj" s cell aav 1 1 d 2.5 i 0 i 0)"
expect_error Exception "0x80020009 [35920]: Error encountered making runtime call to cAcc::fail" "$(call OBJMETHOD av 2 o "$obj" s fail)"
expect 'v i 43' "$(call OBJMETHOD av 3 o "$obj" s add i 1)"
expect_error Overflow "0x8002000A" "$(call OBJMETHOD av 3 o "$obj" s add d 1e300)"
# Objects the server did not hand out are refused.
expect_error TypeMismatch "0x80020005" "$(call OBJMETHOD av 3 o /org/drovan/Automation/Object/00001000 s add i 1)"
expect_error TypeMismatch "0x80020005" "$(call OBJMETHOD av 3 o /elsewhere s add i 1)"
expect_error BadVarType "0x80020008" "$(call OBJMETHOD av 3 o "$obj" s add o /org/drovan/Automation/Object/00001000)"
expect_error BadVarType "0x80020008" "$(call OBJMETHOD av 3 o "$obj" s add u 1)"
expect 'v o "/"' "$(call REMOVEOBJ av 1 o "$obj")"
expect_error TypeMismatch "0x80020005" "$(call OBJMETHOD av 3 o "$obj" s add i 1)"
expect_error UnknownName "0x80020006" "$(call NOSUCH av 0)"
expect_error BadParamCount "0x8002000E" "$(call ISREADY av 1 i 1)"
expect_error Exception "Invalid typename (cNoSuchClass)" "$(call CREATEOBJ av 1 s cNoSuchClass)"
case "$(call DROVANHOME av 0)" in 'v s "/'*) ;; *) fail "DROVANHOME" ;; esac

expect 'v o "/"' "$(call QUIT av 0)"
wait "$server"
status=$?
exec 3>&-
[ "$status" -eq 0 ] || fail "the server ended with status $status"
grep -q '^main ran$' server.log || fail "main did not run"
# The reports of failed calls go to standard error, as the core's errors
# do; standard output holds what the program printed.
grep -q 'Failed to restore from workspace file' server.err || fail "no report of the failed load"
grep -q 'Division by zero' server.err || fail "no report of the failed method"
if grep -q 'Failed\|Error' server.log; then fail "reports on standard output"; fi

# A server that cannot reach the bus says so on standard error.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/drovan-bus "$drovan" -nw -Automation </dev/null \
  >nobus.out 2>nobus.err
grep -q "Can't  initialize OLE Automation server. Error = 80070002" nobus.err ||
  fail "no report of the failed start on standard error"
if grep -q 'Error' nobus.out; then fail "the failed start reported on standard output"; fi

# The number after -Automation raises the class identifier's first field.
name=${base}32260302_502B_11CF_A009_02608CD9D16A
"$drovan" -nw -Automation:2 </dev/null >server2.log 2>&1 &
server=$!
gdbus wait --session --timeout 20 "$name" || fail "no server under the raised identifier"
expect 'v o "/"' "$(call QUIT av 0)"
wait "$server"

[ "$failed" -eq 0 ] || { echo "--- server.log"; cat server.log; echo "--- server.err"; cat server.err; }
exit "$failed"
