"""Checks that the generator refuses schemas with mistakes, naming the file and line."""

import unittest

from schema import SchemaError, parse

GOOD = """
type BaseType 1 DataObject family=BaseType
    id          attribute int   -        rw
type DerivedType 2 BaseType family=BaseType
    child       element   child LeafType rw
type LeafType 3 DataObject root=leaf
    name        attribute text  -        rw
"""


class SchemaChecks(unittest.TestCase):
    def test_a_sound_schema_is_read(self):
        schema = parse([("good.schema", GOOD)])
        self.assertEqual([t.name for t in schema.types], ["BaseType", "DerivedType", "LeafType"])
        self.assertEqual([m.wire for m in schema.members(schema.type("DerivedType"))], ["id", "child"])
        self.assertEqual(schema.descendants(schema.type("BaseType"))[0].name, "DerivedType")

    def test_mistakes_are_refused_with_their_place(self):
        cases = [
            ("type A 1 DataObject\ntype A 2 DataObject\n", "defined twice"),
            ("type A 1 Missing\n", "unknown base"),
            ("type A 1 DataObject\ntype B 2 DataObject\n", None),
            ("type A 1 DataObject\ntype B 1 DataObject\n", "share a code"),
            ("type A 1 DataObject\ntype B 2 A\n", "needs its family"),
            ("type A 1 DataObject family=B\n", "not its topmost base"),
            ("type A 1 DataObject\n    x attribute child A rw\n", "cannot be child"),
            ("type A 1 DataObject\n    x element child Nowhere rw\n", "unknown class"),
            ("type A 1 DataObject\n    x attribute int - rw\n    x attribute int - rw\n", "twice"),
            ("type A 1 DataObject\n    x attribute text - rw const=1\n", "constant"),
            ("type A 1 DataObject\n    x sideways int - rw\n", "bad member"),
            ("type A 1 DataObject colour=red\n", "unknown option"),
            ("    x attribute int - rw\n", "before the first type"),
            ("type A - DataObject\n", "no code"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                if message is None:
                    parse([("ok.schema", text)])
                    continue
                with self.assertRaises(SchemaError) as raised:
                    parse([("bad.schema", text)])
                self.assertIn(message, str(raised.exception))
                self.assertIn("bad.schema:", str(raised.exception))

    def test_files_are_one_table(self):
        schema = parse([("a.schema", "type A 1 DataObject\n    b element child B rw\n"),
                        ("b.schema", "type B 2 DataObject\n")])
        self.assertEqual(schema.type("A").members[0].cls, "B")


if __name__ == "__main__":
    unittest.main()
