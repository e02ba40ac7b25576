#!/usr/bin/env bash
# Serves the sample installation files of a build folder in the foreground:
#   tools/nginx/serve-samples.sh [BUILD] [PORT]     (defaults: build, 8443)
# then e.g. curl --cacert BUILD/samples/ca/ca.pem https://localhost:PORT/web-setup.xml
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
port=${2:-8443}
[ -f "$build/samples/files/resource.xml" ] || { echo "no sample installation files in $build (ninja samples)" >&2; exit 1; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/orva-samples-nginx.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/logs" "$prefix/tmp"
sed -e "s|@PREFIX@|$prefix|g" -e "s|@PORT@|$port|g" -e "s|@ROOT@|$build/samples/files|g" \
  -e "s|@CA@|$build/samples/ca|g" "$here/samples.conf.in" > "$prefix/nginx.conf"
echo "serving $build/samples/files on https://localhost:$port/ (Ctrl-C stops)"
/usr/sbin/nginx -p "$prefix/" -c "$prefix/nginx.conf" -e "$prefix/logs/error.log"
