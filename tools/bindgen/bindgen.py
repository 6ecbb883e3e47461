#!/usr/bin/env python3
"""Generates the protocol types of the Bindings library from the schema.

bindgen.py SCHEMADIR OUTDIR        reads every SCHEMADIR/*.schema (in name order, as one table) and
                                   writes OUTDIR/include, OUTDIR/src and OUTDIR/tests, rewriting only
                                   the files whose text changed, then touches OUTDIR/stamp
bindgen.py SCHEMADIR OUTDIR --list prints the files it would write, one a line
"""

import glob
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
    schema_dir, outdir = argv[1], argv[2]
    texts = []
    for path in sorted(glob.glob(os.path.join(schema_dir, "*.schema"))):
        with open(path, encoding="utf-8") as f:
            texts.append((path, f.read()))
    if not texts:
        sys.stderr.write(f"{schema_dir}: no *.schema file\n")
        return 1
    try:
        schema = parse(texts)
    except SchemaError as error:
        sys.stderr.write(f"{error}\n")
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
