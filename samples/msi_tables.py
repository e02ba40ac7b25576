"""Copies tables of an MSI package into a new SQLite database (the ".db"
beside each package of the installation files)."""

import sqlite3
import subprocess
from concurrent.futures import ThreadPoolExecutor

# The tables the installer's package model reads.
TABLES = [
    "Property", "Feature", "FeatureComponents", "Component", "File", "Directory", "Media", "Upgrade",
    "ModuleComponents", "RestrictedProducts", "QuorbelInstallWizardData",
]


def export_table(package, table):
    """Columns, column types, key columns and rows of one table, as
    `msiinfo export` writes them (the IDT text form)."""
    text = subprocess.run(["msiinfo", "export", str(package), table], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    lines = text.split("\r\n")
    columns = lines[0].split("\t")
    types = lines[1].split("\t")
    keys = lines[2].split("\t")[1:]
    rows = [line.split("\t") for line in lines[3:] if line != ""]
    return columns, types, keys, rows


def quote(name):
    return '"' + name.replace('"', '""') + '"'


def copy_tables(package, database, tables=TABLES):
    """Writes the tables into a new SQLite file. Integer columns are stored as
    integers (NULL when empty), text columns as text; the installer treats an
    empty MSI string like a missing one, so empty text is stored as ''."""
    # One msiinfo process per table, a few at a time: each takes 0.2 s to start.
    with ThreadPoolExecutor(max_workers=4) as pool:
        exported = list(pool.map(lambda table: export_table(package, table), tables))
    connection = sqlite3.connect(str(database))
    try:
        for table, (columns, types, keys, rows) in zip(tables, exported):
            integer = [t[0] in "iI" for t in types]
            definition = ", ".join(
                quote(c) + (" INTEGER" if i else " TEXT") + (" NOT NULL" if t[0].islower() and not i else "")
                for c, t, i in zip(columns, types, integer))
            connection.execute("CREATE TABLE %s (%s, PRIMARY KEY (%s))"
                               % (quote(table), definition, ", ".join(quote(k) for k in keys)))
            marks = ", ".join("?" for _ in columns)
            for row in rows:
                values = [(int(v) if v != "" else None) if i else v for v, i in zip(row, integer)]
                connection.execute("INSERT INTO %s VALUES (%s)" % (quote(table), marks), values)
        connection.commit()
    finally:
        connection.close()
