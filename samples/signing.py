"""The test CA of the sample installation files and the signing of their
files: Authenticode (osslsigncode) for packages and cabinets, the appended
module signature (orva-sign) for the prerequisite program."""

import os
import shutil
import subprocess
from pathlib import Path

CA_FILES = ["ca.pem", "ca.key", "signer.pem", "signer.key", "server.pem", "server.key", "server-chain.pem"]


def run(arguments, cwd=None):
    result = subprocess.run([str(a) for a in arguments], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s" % (" ".join(str(a) for a in arguments), result.returncode,
                                                     result.stdout.decode("utf-8", "replace")))


def _leaf(folder, name, subject, extensions):
    run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
         "-subj", subject], cwd=folder)
    (folder / (name + ".ext")).write_text("\n".join(extensions) + "\n")
    run(["openssl", "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
         "-days", "3650", "-extfile", name + ".ext", "-out", name + ".pem"], cwd=folder)
    for leftover in (name + ".csr", name + ".ext"):
        (folder / leftover).unlink()


def ensure_ca(folder, signing_name):
    """Makes the CA, the code-signing leaf (CN = the maker's signing name)
    and the HTTPS server certificate unless the folder already holds them
    for that name. Keys are made here and never leave the build folder."""
    folder = Path(folder)
    name_file = folder / "signer.name"
    if all((folder / f).exists() for f in CA_FILES) and name_file.exists() and \
            name_file.read_text() == signing_name:
        return
    scratch = folder.with_name(folder.name + ".tmp")
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
         "-days", "3650", "-subj", "/CN=Orva Samples Test CA",
         "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
        cwd=scratch)
    _leaf(scratch, "signer", "/CN=" + signing_name,
          ["basicConstraints=CA:FALSE", "keyUsage=critical,digitalSignature", "extendedKeyUsage=codeSigning",
           "subjectKeyIdentifier=hash", "authorityKeyIdentifier=keyid"])
    _leaf(scratch, "server", "/CN=localhost",
          ["basicConstraints=CA:FALSE", "keyUsage=critical,digitalSignature,keyEncipherment",
           "extendedKeyUsage=serverAuth", "subjectAltName=IP:127.0.0.1,DNS:localhost"])
    (scratch / "server-chain.pem").write_bytes((scratch / "server.pem").read_bytes() + (scratch / "ca.pem").read_bytes())
    (scratch / "ca.srl").unlink(missing_ok=True)
    for key in scratch.glob("*.key"):
        os.chmod(key, 0o600)
    (scratch / "signer.name").write_text(signing_name)
    shutil.rmtree(folder, ignore_errors=True)
    scratch.rename(folder)


def authenticode(ca, source, target, description):
    """Signs a package or cabinet into target (osslsigncode replaces an
    existing signature, so source must be the unsigned file)."""
    Path(target).unlink(missing_ok=True)
    run(["osslsigncode", "sign", "-certs", Path(ca) / "signer.pem", "-key", Path(ca) / "signer.key", "-h", "sha256",
         "-n", description, "-in", source, "-out", target])


def module_signature(signer, ca, source, target):
    """Appends the module signature to a program with the project's tool."""
    run([signer, "--cert", Path(ca) / "signer.pem", "--key", Path(ca) / "signer.key", "--in", source,
         "--out", target])
    os.chmod(target, 0o755)
