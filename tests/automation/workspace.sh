# Sourced by the automation scripts, whose arguments are DROVAN ACC.DVC:
# runs the script again on a private session bus, moves into a scratch
# folder (removed at the end) and saves there the workspace acc.dvw that
# ACC.DVC makes, which the servers load.
drovan=$1
script=$2
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${SESSION_STARTED:-}" ]; then
  SESSION_STARTED=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
DROVAN_WS="$work/acc.dvw" "$drovan" -nw <"$script" >make.log 2>&1
[ -s acc.dvw ] || { echo "no workspace was saved"; cat make.log; exit 1; }
