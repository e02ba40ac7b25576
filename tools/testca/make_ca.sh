#!/usr/bin/env bash
# Makes a throw-away test CA and a server certificate for 127.0.0.1,
# localhost and origin.test in the folder given (created when missing).
# Files: ca.pem ca.key server.pem server.key other.pem other.key (a second,
# unrelated key pair for negative tests), client.pem (client authentication
# only), server-chain.pem.
set -euo pipefail
dir=${1:?usage: make_ca.sh FOLDER}
mkdir -p "$dir"
cd "$dir"
curve=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)

openssl req -x509 "${curve[@]}" -keyout ca.key -out ca.pem -days 30 -subj "/CN=Orva Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

openssl req "${curve[@]}" -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
cat > server.ext <<'EXT'
subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:origin.test
extendedKeyUsage=serverAuth
basicConstraints=CA:FALSE
EXT
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -extfile server.ext \
  -out server.pem 2>/dev/null
cat server.pem ca.pem > server-chain.pem

# A leaf whose extension allows client authentication only.
openssl req "${curve[@]}" -keyout client.key -out client.csr -subj "/CN=client" 2>/dev/null
printf 'extendedKeyUsage=clientAuth\n' > client.ext
openssl x509 -req -in client.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -extfile client.ext \
  -out client.pem 2>/dev/null

openssl req -x509 "${curve[@]}" -keyout other.key -out other.pem -days 30 -subj "/CN=Orva Other" 2>/dev/null
rm -f server.csr server.ext client.csr client.ext ca.srl
