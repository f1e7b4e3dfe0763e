# Sourced by the example runners after a run of drovan: compares
# $work/raw (less the lines of the libraries loaded from the home directory's
# libs folder, which name the build's folder) with $expected, and the status
# $status with 0; sets failed to 1 when either differs.
grep -v '^Loading user library ' "$work/raw" >"$work/out"
failed=0
if ! diff -u "$expected" "$work/out"; then
  failed=1
fi
if [ "$status" -ne 0 ]; then
  echo "drovan ended with status $status" >&2
  failed=1
fi
