#!/usr/bin/env bash
# Copies the sample set into OUT with a 1 GiB file (incompressible bytes) added
# to the agent for Windows: a File row in its package, an entry stored in its
# external cabinet, both signed again by the samples' CA, with new table
# copies and sums. For the benchmark's peak-memory run; never kept.
#   bench/make_large_set.sh SAMPLES_BUILD_DIR SAMPLES_SOURCE_DIR OUT
set -euo pipefail
samples=$1 source=$2 out=$3
size=$((1 << 30))
rm -rf "$out" && cp -r "$samples/files" "$out"
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
sign() { osslsigncode sign -certs "$samples/ca/signer.pem" -key "$samples/ca/signer.key" -h sha256 \
  -n "Orva Agent for Windows" -in "$1" -out "$2" >/dev/null; }

osslsigncode remove-signature -in "$out/AgentForWindows.msi" -out "$work/plain.msi" >/dev/null
msibuild "$work/plain.msi" -q "INSERT INTO File (File, Component_, FileName, FileSize, Attributes, Sequence) VALUES ('LargeData', 'AgentForWindowsFiles', 'large.bin', $size, 512, 5)"
msibuild "$work/plain.msi" -q "UPDATE Media SET LastSequence = 5 WHERE DiskId = 1"

mkdir "$work/cab"
gcab -x -C "$work/cab" "$out/AgentForWindows.cab"
head -c "$size" /dev/urandom > "$work/cab/LargeData"
(cd "$work/cab" && gcab -c "$work/plain.cab" AgentWindowsCfg BackupPlan AgentWindowsReadme AgentSqlCfg LargeData)
rm "$work/cab/LargeData"

rm -f "$out/AgentForWindows.msi" "$out/AgentForWindows.cab" "$out/AgentForWindows.msi.db"
sign "$work/plain.msi" "$out/AgentForWindows.msi"
sign "$work/plain.cab" "$out/AgentForWindows.cab"
python3 -c 'import sys; sys.dont_write_bytecode = True; sys.path.insert(0, sys.argv[1]); import msi_tables; msi_tables.copy_tables(sys.argv[2], sys.argv[3])' \
  "$source" "$out/AgentForWindows.msi" "$out/AgentForWindows.msi.db"
for name in AgentForWindows.msi AgentForWindows.cab AgentForWindows.msi.db; do
  printf '%s  %s\n' "$(md5sum "$out/$name" | cut -d' ' -f1)" "$name" > "$out/$name.md5"
done
