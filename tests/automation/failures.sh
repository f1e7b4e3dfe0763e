#!/bin/sh
# failures.sh DROVAN ACC.DVC: a client's calls that fail, in the server's
# own code (an unknown method, a text where a number is wanted, an unknown
# class) and inside a language procedure (a division by zero), each
# reported on the server's standard error, before and after the one that
# failed inside a procedure; standard output holds only what the server
# and the program printed. Each stream and the client's replies are
# compared whole.
set -u
. "$(dirname "$0")/workspace.sh"
# What any start of the core prints: the banner and the libraries loaded.
"$drovan" -nw </dev/null >start.out 2>&1

name=org.drovan.Automation.CLSID_32260300_502B_11CF_A009_02608CD9D16A
call() {
  m=$1
  shift
  gdbus call --session --dest "$name" --object-path /org/drovan/Automation \
    --method "org.drovan.Automation.$m" "$@" >>client.log 2>&1
}

mkfifo console
"$drovan" -nw -Automation <console >server.out 2>server.err &
server=$!
exec 3>console
gdbus wait --session --timeout 20 "$name" || { echo "the server never took its name"; exit 1; }

call LOADWORKSPACE "[<'$work/acc.dvw'>]"
call RUN "@av []"
for i in $(seq 1 200); do
  [ "$(gdbus call --session --dest "$name" --object-path /org/drovan/Automation \
    --method org.drovan.Automation.ISREADY "@av []")" = "(<true>,)" ] && break
done
gdbus call --session --dest "$name" --object-path /org/drovan/Automation \
  --method org.drovan.Automation.CREATEOBJ "[<'cAcc'>, <40>]" >obj.log 2>&1
obj=$(sed -n "s/^(<objectpath '\(.*\)'>,)\$/\1/p" obj.log)
[ -n "$obj" ] || { echo "CREATEOBJ gave $(cat obj.log)"; exit 1; }
fails() {
  call OBJMETHOD "[<objectpath '$obj'>, <'nosuch'>]"
  call OBJMETHOD "[<objectpath '$obj'>, <'add'>, <'text'>]"
  call CREATEOBJ "[<'cNoSuchClass'>]"
}
fails
call OBJMETHOD "[<objectpath '$obj'>, <'fail'>]"
fails
call OBJMETHOD "[<objectpath '$obj'>, <'add'>, <2>]"
call QUIT "@av []"
wait "$server"
status=$?
exec 3>&-

failed=0
compare() { # NAME EXPECTED-FILE ACTUAL-FILE
  if ! cmp -s "$2" "$3"; then
    echo "--- $1 differs:"
    diff "$2" "$3"
    failed=1
  fi
}
[ "$status" -eq 0 ] || { echo "the server ended with status $status"; failed=1; }
{
  cat start.out
  echo "OLE Automation server initialized"
  echo "main ran"
} >expected.out
compare "standard output" expected.out server.out
cat >expected.err <<'END'
Method named nosuch not found for object of type cAcc
Attempt to convert invalid text "text" to a double
Invalid typename (cNoSuchClass) passed to cCreateObject
Runtime Error: Division by zero
Running procedure fail, pc=46
Method named nosuch not found for object of type cAcc
Attempt to convert invalid text "text" to a double
Invalid typename (cNoSuchClass) passed to cCreateObject
END
compare "standard error" expected.err server.err
error=GDBus.Error:org.drovan.Automation.Error.Exception
cat >expected.client <<END
(<objectpath '/'>,)
(<objectpath '/'>,)
Error: $error: 0x80020009 [35920]: Method named nosuch not found for object of type cAcc
Error: $error: 0x80020009 [35920]: Attempt to convert invalid text "text" to a double
Error: $error: 0x80020009 [35920]: Invalid typename (cNoSuchClass) passed to cCreateObject
Error: $error: 0x80020009 [35920]: Error encountered making runtime call to cAcc::fail
Error: $error: 0x80020009 [35920]: Method named nosuch not found for object of type cAcc
Error: $error: 0x80020009 [35920]: Attempt to convert invalid text "text" to a double
Error: $error: 0x80020009 [35920]: Invalid typename (cNoSuchClass) passed to cCreateObject
(<42>,)
(<objectpath '/'>,)
END
compare "the client's replies" expected.client client.log
exit "$failed"
