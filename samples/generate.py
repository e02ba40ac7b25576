#!/usr/bin/env python3
"""Builds the sample installation files into OUT/files (and the test CA into
OUT/ca): three signed MSI packages built with wixl, one with an external
signed cabinet, the SQLite copies of their tables, the signed prerequisite
program, "resource.xml" and its Russian copy, "web-setup.xml" and an ".md5"
beside every file. With --next-version, the same set of that higher version,
whose packages upgrade the first set's, into OUT/files-next. See README.md."""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import uuid
import xml.etree.ElementTree as ElementTree
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import msi_tables  # noqa: E402
import signing  # noqa: E402

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
TOOLS = ["wixl", "msibuild", "msiinfo", "gcab", "osslsigncode", "openssl"]
PREREQUISITE = "OrvaRuntimeSetup.exe"
# The 32-bit installer that remote installation carries, zipped: its units and one x86 package.
REMOTE_INSTALLER = "OrvaSetup32.zip"
run = signing.run


def statements(path):
    """The msibuild queries of a .sql file: one a line, '#' starts a comment."""
    if not path.exists():
        return []
    return [line.strip() for line in path.read_text().splitlines() if line.strip() and not line.startswith("#")]


class Package:
    """One WiX source of samples/packages and what the generator needs of it."""

    def __init__(self, source, newer=None, arch="x64"):
        """newer: the version of a set that upgrades the pinned one; its
        packages get product and package codes of their own."""
        self.source = source
        self.arch = arch
        self.stem = source.stem
        self.name = source.stem + ".msi"
        root = ElementTree.parse(source).getroot()
        product = root.find(WIX + "Product")
        self.title = product.get("Name")
        self.maker = product.get("Manufacturer")
        self.package_code = product.find(WIX + "Package").get("Id")
        self.product_code = product.get("Id")
        if newer is not None:
            self.package_code = _derived_code(self.package_code, newer)
            self.product_code = _derived_code(self.product_code, newer)
        media = product.find(WIX + "Media")
        self.cabinet = media.get("Cabinet")
        self.embedded = media.get("EmbedCab") == "yes"
        self.sources = {f.get("Id"): f.get("Source") for f in product.iter(WIX + "File")}

    def build(self, args, work, files, version):
        unsigned = work / self.name
        source = work / self.source.name
        source.write_text(self.source.read_text(encoding="utf-8").replace(
            'Product Id="%s"' % ElementTree.parse(self.source).getroot().find(WIX + "Product").get("Id"),
            'Product Id="%s"' % self.product_code), encoding="utf-8")
        run(["wixl", "-a", self.arch, "-D", "Version=" + version, "-o", unsigned, source],
            cwd=args.source / "payload")
        # wixl makes a random package code; the summary information pins it.
        platform = "x64" if self.arch == "x64" else "Intel"
        run(["msibuild", unsigned, "-s", self.title, self.maker, platform + ";1033", self.package_code])
        wizard_md5 = hashlib.md5(self.source.read_bytes()).hexdigest()
        queries = statements(args.source / "packages" / "tables.sql") + \
            statements(args.source / "packages" / (self.stem + ".sql")) + \
            ["INSERT INTO QuorbelInstallWizardData (name, value) VALUES ('md5', '%s')" % wizard_md5]
        for query in queries:
            run(["msibuild", unsigned, "-q", query])
        if self.embedded:
            self.sign_embedded_cabinet(args, work, unsigned)
        else:
            self.build_external_cabinet(args, work, unsigned, files)
        signing.authenticode(args.ca, unsigned, files / self.name, self.title)
        msi_tables.copy_tables(files / self.name, files / (self.name + ".db"))

    def sign_embedded_cabinet(self, args, work, package):
        # A cabinet is signed before the package that carries it.
        plain = work / (self.stem + "-embedded.cab")
        with open(plain, "wb") as out:
            subprocess.run(["msiinfo", "extract", str(package), self.cabinet], stdout=out, check=True)
        signed = work / (self.stem + "-embedded-signed.cab")
        signing.authenticode(args.ca, plain, signed, self.title)
        run(["msibuild", package, "-a", self.cabinet, signed])

    def build_external_cabinet(self, args, work, package, files):
        # Entries are named by File key and stored in Sequence order, as the
        # Windows Installer expects of a package's cabinet.
        _, _, _, rows = msi_tables.read_table(package, "File")
        keys = [row[0] for row in sorted(rows, key=lambda row: row[7])]
        stage = work / (self.stem + "-cab")
        stage.mkdir()
        for key in keys:
            shutil.copyfile(args.source / "payload" / self.sources[key], stage / key)
        plain = work / self.cabinet
        run(["gcab", "-c", "-z", plain] + keys, cwd=stage)
        signing.authenticode(args.ca, plain, files / self.cabinet, self.title)


def _derived_code(code, version):
    """A fixed GUID of its own for a pinned code in the set of that version."""
    return "{%s}" % str(uuid.uuid5(uuid.UUID(code.strip("{}")), version)).upper()


def from_template(template, target, values):
    text = template.read_text(encoding="utf-8")
    for name, value in values.items():
        text = text.replace(name, value)
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(text, encoding="utf-8")


def build_remote_installer(args, work, files, version, newer):
    """The zipped 32-bit installer: its resource.xml and its package with the table copy."""
    stage = work / "remote-files"
    stage.mkdir()
    Package(args.source / "remote" / "RemoteAgent.wxs", newer, arch="x86").build(args, work, stage, version)
    from_template(args.source / "remote" / "resource.xml.in", stage / "resource.xml", {"@VERSION@": version})
    with zipfile.ZipFile(files / REMOTE_INSTALLER, "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(stage.iterdir()):
            archive.write(path, path.name)


def write_sums(files):
    for path in sorted(p for p in files.rglob("*") if p.is_file() and p.suffix != ".md5"):
        digest = hashlib.md5(path.read_bytes()).hexdigest()
        path.with_name(path.name + ".md5").write_text("%s  %s\n" % (digest, path.name))


def missing_tools(signer):
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if signer is None or not os.access(signer, os.X_OK):
        missing.append("orva-sign")
    return missing


def build_set(args, files, work, version, newer):
    """One set of installation files of the version into files."""
    files.mkdir(parents=True)
    work.mkdir(parents=True)
    # The packages are independent; building them side by side keeps the
    # set within a few seconds (every tool call costs about 0.1 s).
    with ThreadPoolExecutor(max_workers=3) as pool:
        builds = [pool.submit(Package(source, newer).build, args, work, files, version)
                  for source in sorted((args.source / "packages").glob("*.wxs"))]
        builds.append(pool.submit(build_remote_installer, args, work, files, version, newer))
        for build in builds:
            build.result()
    signing.module_signature(args.signer, args.ca, args.prerequisite, files / PREREQUISITE)
    values = {"@VERSION@": version, "@BUILD@": version.split(".")[2]}
    for name in ("resource.xml", "ru/resource.xml", "web-setup.xml"):
        from_template(args.source / (name + ".in"), files / name, values)
    write_sums(files)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", type=Path, required=True, help="the samples folder of the source tree")
    parser.add_argument("--out", type=Path, required=True, help="the samples folder of the build tree")
    parser.add_argument("--version", required=True, help="the installer's version, major.minor.build")
    parser.add_argument("--next-version", help="the version of the upgrading set, major.minor.build")
    parser.add_argument("--signing-name", required=True, help="CN of the code-signing certificate")
    parser.add_argument("--prerequisite", type=Path, required=True, help="the built prerequisite program")
    parser.add_argument("--signer", type=Path, help="the orva-sign program")
    parser.add_argument("--stamp", type=Path, required=True, help="touched when the set is complete")
    args = parser.parse_args()
    args.source = args.source.resolve()
    args.out = args.out.resolve()
    args.ca = args.out / "ca"
    files = args.out / "files"
    next_files = args.out / "files-next"
    work = args.out / "work"
    args.stamp.unlink(missing_ok=True)
    for folder in (files, next_files, work):
        shutil.rmtree(folder, ignore_errors=True)

    missing = missing_tools(args.signer)
    if missing:
        message = "samples: missing " + ", ".join(missing) + " (scripts/setup installs them)"
        if os.environ.get("ORVA_ALLOW_MISSING_PEERS") == "1":
            # No stamp: the next build tries again.
            print(message + "; no sample installation files are made", file=sys.stderr)
            return 0
        print(message, file=sys.stderr)
        return 1

    signing.ensure_ca(args.ca, args.signing_name)
    build_set(args, files, work / "set", args.version, None)
    if args.next_version:
        build_set(args, next_files, work / "next", args.next_version, args.next_version)
    shutil.rmtree(work)
    args.stamp.touch()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (RuntimeError, subprocess.CalledProcessError) as error:
        print("samples: %s" % error, file=sys.stderr)
        sys.exit(1)
