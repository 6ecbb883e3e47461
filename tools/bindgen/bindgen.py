#!/usr/bin/env python3
"""Generates the protocol types of the Bindings library from the schema.

bindgen.py SCHEMA OUTDIR        writes OUTDIR/include, OUTDIR/src and OUTDIR/tests, rewriting only
                                the files whose text changed, then touches OUTDIR/stamp
bindgen.py SCHEMA OUTDIR --list prints the files it would write, one a line
"""

import os
import sys

import classes
import codec
import testsupport
from schema import SchemaError, parse


def outputs(schema):
    files = {}
    for t in schema.types:
        header, source = classes.emit(schema, t)
        files[f"include/{t.name}.h"] = header
        if source is not None:
            files[f"src/{t.name}.cpp"] = source
    files.update(codec.emit(schema))
    files.update(testsupport.emit(schema))
    return files


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--list"):
        sys.stderr.write(__doc__)
        return 2
    schema_path, outdir = argv[1], argv[2]
    with open(schema_path, encoding="utf-8") as f:
        try:
            schema = parse(f.read())
        except SchemaError as error:
            sys.stderr.write(f"{schema_path}: {error}\n")
            return 1
    files = outputs(schema)
    if len(argv) == 4:
        for name in sorted(files):
            print(os.path.join(outdir, name))
        return 0
    for name, text in files.items():
        write_if_changed(os.path.join(outdir, name), text)
    with open(os.path.join(outdir, "stamp"), "w", encoding="utf-8") as f:
        f.write("")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
