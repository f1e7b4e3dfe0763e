# Sourced by the drivers that type a script at drovan's console: a work
# folder removed on exit, and body(), which keeps what follows the banner
# (it ends at the first empty line) without the libraries loaded at
# start-up, whose lines name the build's folder.
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
body() { sed '1,/^$/d' | grep -v '^Loading user library '; }
# The lines a script must print: its `// expect: ` comments.
expected_of() { sed -n 's|.*// expect: ||p' "$1"; }
