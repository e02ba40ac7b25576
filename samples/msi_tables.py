"""Copies tables of an MSI package into a new SQLite database (the ".db"
beside each package of the installation files). The package is read with
libmsi in this process: a tool process per table (msiinfo export) would cost
0.2 s each."""

import ctypes
import functools
import sqlite3
import threading
from ctypes import POINTER, byref, c_char_p, c_int, c_uint, c_void_p

# The tables the installer's package model reads.
TABLES = [
    "Property", "Feature", "FeatureComponents", "Component", "File", "Directory", "Media", "Upgrade",
    "ModuleComponents", "RestrictedProducts", "QuorbelInstallWizardData",
]

_READ_ONLY = 1
_NAMES, _TYPES = 0, 1
_lock = threading.Lock()  # one libmsi call at a time: its thread safety is not documented


@functools.cache
def _libraries():
    """libmsi, GObject and GLib with the signatures used here (loaded on first use)."""
    msi = ctypes.CDLL("libmsi.so.0")
    gobject = ctypes.CDLL("libgobject-2.0.so.0")
    glib = ctypes.CDLL("libglib-2.0.so.0")
    for name, result, arguments in [
            ("libmsi_database_new", c_void_p, [c_char_p, c_uint, c_char_p, POINTER(c_void_p)]),
            ("libmsi_database_get_primary_keys", c_void_p, [c_void_p, c_char_p, POINTER(c_void_p)]),
            ("libmsi_query_new", c_void_p, [c_void_p, c_char_p, POINTER(c_void_p)]),
            ("libmsi_query_execute", c_int, [c_void_p, c_void_p, POINTER(c_void_p)]),
            ("libmsi_query_fetch", c_void_p, [c_void_p, POINTER(c_void_p)]),
            ("libmsi_query_get_column_info", c_void_p, [c_void_p, c_int, POINTER(c_void_p)]),
            ("libmsi_record_get_field_count", c_uint, [c_void_p]),
            ("libmsi_record_get_string", c_void_p, [c_void_p, c_uint]),
            ("libmsi_record_get_int", c_int, [c_void_p, c_uint]),
            ("libmsi_record_is_null", c_int, [c_void_p, c_uint])]:
        getattr(msi, name).restype = result
        getattr(msi, name).argtypes = arguments
    gobject.g_object_unref.argtypes = [c_void_p]
    glib.g_free.argtypes = [c_void_p]
    glib.g_error_free.argtypes = [c_void_p]
    return msi, gobject, glib


class _Owned:
    """A GObject reference released when the block ends; null raises."""

    def __init__(self, pointer, what):
        if not pointer:
            raise RuntimeError("libmsi: " + what)
        self.pointer = pointer

    def __enter__(self):
        return self.pointer

    def __exit__(self, *_):
        _libraries()[1].g_object_unref(self.pointer)


def _text(record, field):
    msi, _, glib = _libraries()
    pointer = msi.libmsi_record_get_string(record, field)
    text = ctypes.string_at(pointer).decode("utf-8") if pointer else ""
    glib.g_free(pointer)
    return text


def _texts(record):
    return [_text(record, field) for field in range(1, _libraries()[0].libmsi_record_get_field_count(record) + 1)]


def read_table(package, table):
    """Columns, column types ("s72", "i2", ...), key columns and rows of one
    table; integer cells are ints (None when null), text cells str ("" when null)."""
    with _lock:
        return _read_table(package, table)


def _read_table(package, table):
    msi, _, glib = _libraries()
    error = c_void_p()
    with _Owned(msi.libmsi_database_new(str(package).encode(), _READ_ONLY, None, byref(error)),
                "cannot open " + str(package)) as database, \
            _Owned(msi.libmsi_query_new(database, ("SELECT * FROM `%s`" % table).encode(), byref(error)),
                   "no table " + table) as query:
        if not msi.libmsi_query_execute(query, None, byref(error)):
            raise RuntimeError("libmsi: cannot read " + table)
        with _Owned(msi.libmsi_query_get_column_info(query, _NAMES, byref(error)), table) as record:
            columns = _texts(record)
        with _Owned(msi.libmsi_query_get_column_info(query, _TYPES, byref(error)), table) as record:
            types = _texts(record)
        with _Owned(msi.libmsi_database_get_primary_keys(database, table.encode(), byref(error)), table) as record:
            keys = _texts(record)  # field 0, not read, holds the table name
        integer = [kind[0] in "iI" for kind in types]
        rows = []
        while True:
            fetched = msi.libmsi_query_fetch(query, byref(error))
            if not fetched:
                break  # the end of the rows comes as an error too
            with _Owned(fetched, table) as record:
                rows.append([(None if msi.libmsi_record_is_null(record, field) else
                              msi.libmsi_record_get_int(record, field)) if is_integer else _text(record, field)
                             for field, is_integer in enumerate(integer, 1)])
        if error:
            glib.g_error_free(error)
    return columns, types, keys, rows


def _quote(name):
    return '"' + name.replace('"', '""') + '"'


def copy_tables(package, database, tables=TABLES):
    """Writes the tables into a new SQLite file. Integer columns are stored as
    integers, text columns as text; the Windows Installer does not tell an
    empty string from a null one, so empty text is stored as ''."""
    connection = sqlite3.connect(str(database))
    try:
        for table in tables:
            columns, types, keys, rows = read_table(package, table)
            definition = ", ".join(
                _quote(column) + (" INTEGER" if kind[0] in "iI" else " TEXT NOT NULL")
                for column, kind in zip(columns, types))
            connection.execute("CREATE TABLE %s (%s, PRIMARY KEY (%s))"
                               % (_quote(table), definition, ", ".join(_quote(k) for k in keys)))
            connection.executemany("INSERT INTO %s VALUES (%s)" % (_quote(table), ", ".join("?" for _ in columns)),
                                   rows)
        connection.commit()
    finally:
        connection.close()
