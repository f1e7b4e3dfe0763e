#!/bin/sh
# foreign_peer.sh DROVAN: the automation server runs code for its callers,
# so it serves callers of its own user only. On a bus that lets every user
# connect, a call from another user is refused and one from the server's
# user is answered. Calling as another user needs root; without it the
# test is skipped.
set -u
drovan=$1
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "skipped: calling as another user needs root and setpriv"
  exit 77
fi
work=$(mktemp -d) || exit 1
chmod 755 "$work"
daemon=""
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The session bus, opened to every user.
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="*"/></policy>
</busconfig>
EOF
daemon=$(dbus-daemon --config-file="$work/bus.conf" --address="unix:path=$work/bus" --fork --print-pid 2>/dev/null) ||
  exit 1
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
export DBUS_SESSION_BUS_ADDRESS
name=org.drovan.Automation.CLSID_32260300_502B_11CF_A009_02608CD9D16A
"$drovan" -nw -Automation </dev/null >"$work/server.log" 2>&1 &
server=$!
gdbus wait --session --timeout 20 "$name" || { echo "the server never took its name"; cat "$work/server.log"; exit 1; }

call() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" call "$name" /org/drovan/Automation org.drovan.Automation "$@" 2>&1; }
failed=0
got=$(setpriv --reuid=65534 --regid=65534 --clear-groups busctl --address="$DBUS_SESSION_BUS_ADDRESS" \
  call "$name" /org/drovan/Automation org.drovan.Automation DROVANHOME av 0 2>&1)
case "$got" in
  *0x80070005*"its own user only"*) ;;
  *) echo "FAILED: another user's call gave [$got]"; failed=1 ;;
esac
got=$(call DROVANHOME av 0)
case "$got" in 'v s "/'*) ;; *) echo "FAILED: the server's own user got [$got]"; failed=1 ;; esac
call QUIT av 0 >/dev/null
wait "$server"
server=""
exit "$failed"
