"""Emits the test support of the protocol types: a table of every type with a maker, a filler that
sets every member to a value other than its empty one, the writer and reader of each type on its
own, and a deep comparison."""

import zlib

from common import BANNER, c_string, indent, lines

MAX_DEPTH = 3


def _hash(t, m):
    return zlib.crc32(f"{t.name}.{m.wire}".encode())


def _candidates(schema, cls):
    """The classes a member declared as cls is filled with: the class and every class derived from it."""
    t = schema.type(cls)
    return [t] + schema.descendants(t)


def _filled(cls):
    return f"filled<{cls}>(depth + 1)"


def _fill_member(schema, t, m):
    s = m.stem
    h = _hash(t, m)
    text = lambda i: f"text({c_string(t.name + '.' + m.wire)}, depth, {i}).c_str()"
    if m.const is not None:
        return []
    if m.form == "mixed":
        return [f"o.set{s}({text(0)});", f'o.add{s}("");', f"o.add{s}({text(2)});"]
    if m.form == "choice":
        return [f"o.add{s}({_filled(c.name)});" for c in _candidates(schema, m.cls)]
    if m.form == "elements":
        if m.kind == "text":
            return [f"o.add{s}({text(0)});", f"o.add{s}({text(1)});"]
        if m.kind == "value":
            return [f"o.add{s}({m.cls}{{{{1, -2, 3, -4, {h % 1000}}}}});", f"o.add{s}({m.cls}{{}});"]
        options = _candidates(schema, m.cls)
        if len(options) == 1:
            options = options * 2
        return [f"o.add{s}({_filled(c.name)});" for c in options]
    if m.kind == "text":
        return [f"o.set{s}({text(0)});"]
    # Distinct values per member, so that a member read into another shows; negative ones too.
    if m.kind == "int":
        return [f"o.set{s}({h % 1999999 - 999999 or 1});"]
    if m.kind == "int64":
        return [f"o.set{s}({'-' if h % 2 else ''}{(1 << 32) + h}LL);"]
    if m.kind == "bool":
        return [f"o.set{s}(true);"]
    if m.kind == "bytes":
        return [f"o.set{s}(bytes({70 + h % 50}, {h % 251}));"]
    options = _candidates(schema, m.cls)
    return [f"o.set{s}({_filled(options[1 if len(options) > 1 else 0].name)});"]


def _recursive(m):
    return m.kind == "child" and m.form != "mixed"


def _fill_function(schema, t):
    plain, nested = [], []
    for m in schema.members(t):
        part = _fill_member(schema, t, m)
        # Mixed content keeps its references at every depth: runs and references must pair up.
        if _recursive(m) and not (schema.mixed(t) and m.form == "elements"):
            nested += part
        else:
            plain += part
    body = plain
    if nested:
        body += [f"if (depth < {MAX_DEPTH}) {{", *indent(nested), "}"]
    return [f"void fillObject({t.name}&{' o' if body else ''}, [[maybe_unused]] int depth)", "{", *indent(body), "}", ""]


def _compare_member(schema, t, m):
    s = m.stem
    path = f'path + ".{m.wire}"'
    if m.const is not None:
        return []
    if m.form == "choice":
        return []
    if m.form == "mixed" or (m.form == "elements" and m.kind == "text"):
        check = [f"if (!equalValue(a.get{s}Length(), b.get{s}Length(), {path} + \" length\", why)) {{", "    return false;", "}",
                 f"for (unsigned i = 0; i < a.get{s}Length(); ++i) {{",
                 f"    if (!equalText(a.get{s}(i), b.get{s}(i), {path} + index(i), why)) {{", "        return false;", "    }", "}"]
        absent = f"absentValue(b.get{s}Length(), {path}, why)"
    elif m.form == "elements" and m.kind == "value":
        check = [f"if (!equalValue(a.get{s}Length(), b.get{s}Length(), {path} + \" length\", why)) {{", "    return false;", "}",
                 f"for (unsigned i = 0; i < a.get{s}Length(); ++i) {{",
                 f"    if (!(*a.get{s}(i) == *b.get{s}(i))) {{", f"        why = {path} + index(i);", "        return false;", "    }", "}"]
        absent = f"absentValue(b.get{s}Length(), {path}, why)"
    elif m.form == "elements":
        check = [f"if (!equalValue(a.get{s}Length(), b.get{s}Length(), {path} + \" length\", why)) {{", "    return false;", "}",
                 f"for (unsigned i = 0; i < a.get{s}Length(); ++i) {{",
                 f"    if (!equalObject(a.get{s}(i), b.get{s}(i), how, {path} + index(i), why)) {{", "        return false;", "    }", "}"]
        absent = f"absentValue(b.get{s}Length(), {path}, why)"
    elif m.kind == "text":
        check = [f"if (!equalText(a.get{s}(), b.get{s}(), {path}, why)) {{", "    return false;", "}"]
        absent = f"b.get{s}() == nullptr || fail({path}, why)"
    elif m.kind == "bytes":
        check = [f"if (!equalBytes(a.get{s}(), b.get{s}(), {path}, why)) {{", "    return false;", "}"]
        absent = f"b.get{s}() == nullptr || fail({path}, why)"
    elif m.kind == "child":
        check = [f"if (!equalObject(a.get{s}(), b.get{s}(), how, {path}, why)) {{", "    return false;", "}"]
        absent = f"b.get{s}() == nullptr || fail({path}, why)"
    else:
        check = [f"if (!equalValue(a.get{s}(), b.get{s}(), {path}, why)) {{", "    return false;", "}"]
        absent = f"absentValue(b.get{s}(), {path}, why)"
    if m.read:
        return check
    return ["if (how == Compare::Copy) {", *indent(check), f"}} else if (!({absent})) {{", "    return false;", "}"]


def _compare_choices(schema, t):
    owner = schema.choice_owner(t)
    if owner is None:
        return []
    body = ['if (!equalValue(a.getChoicesLength(), b.getChoicesLength(), path + ".choices length", why)) {', "    return false;", "}",
            "for (unsigned i = 0; i < a.getChoicesLength(); ++i) {",
            '    if (!equalValue(a.getChoiceType(i), b.getChoiceType(i), path + ".choice" + index(i), why)) {', "        return false;", "    }"]
    for c in schema.choices(owner):
        body += [f'    if (!equalObject(a.get{c.stem}(i), b.get{c.stem}(i), how, path + ".{c.wire}" + index(i), why)) {{',
                 "        return false;", "    }"]
    return body + ["}"]


def _compare_function(schema, t):
    body = []
    for m in schema.members(t):
        body += _compare_member(schema, t, m)
    body += _compare_choices(schema, t)
    params = "const {0}& a, const {0}& b, [[maybe_unused]] Compare how, const std::string& path, std::string& why".format(t.name)
    if not body:
        params = "const {0}&, const {0}&, Compare, const std::string&, std::string&".format(t.name)
    return [f"bool equalMembers({params})", "{", *indent(body), "    return true;", "}", ""]


def _info(schema, t):
    base = t.base
    family = c_string(t.family) if t.family else "nullptr"
    code = t.code if t.code is not None else 0
    if t.special in ("entry", "value"):
        return [f"{{{c_string(t.name)}, {code}, {c_string(base)}, {family}, false, nullptr, nullptr, nullptr, nullptr}},"]
    make = f"[]() -> AbstractDataObject* {{ return new {t.name}(); }}"
    fill = f"[](AbstractDataObject* o) {{ fillObject(static_cast<{t.name}&>(*o), 0); }}"
    if t.codec:
        write = f"[](const AbstractDataObject* o) {{ return ProtocolTestAccess::write(static_cast<const {t.name}*>(o)); }}"
        read = f"[](const char* text) {{ return ProtocolTestAccess::read{t.name}(text); }}"
    else:
        write = read = "nullptr"
    return [f"{{{c_string(t.name)}, {code}, {c_string(base)}, {family}, {'true' if t.codec else 'false'},",
            f"    {make},", f"    {fill},", f"    {write},", f"    {read}}},"]


HEADER = BANNER + """#pragma once

#include <string>
#include <vector>

class AbstractDataObject;

// How two trees are compared: Copy wants every member equal; ReadBack wants what the reader takes
// equal and what it does not take absent from the second tree.
enum class Compare { Copy, ReadBack };

// One protocol type as the schema gives it, with the means to test it generically.
struct ProtocolTypeInfo {
    const char* name;
    unsigned code;  // 0 for none
    const char* base;  // "DataObject", another type, or "-"
    const char* family;  // the family base, or null
    bool codec;  // whether it has a writer and a reader
    // A new empty object; null for list entries and plain values.
    AbstractDataObject* (*make)();
    // Sets every member, down to a few levels of children, to a value other than the empty one;
    // a member declared with a family base holds a derived type, and lists hold every variant.
    void (*fill)(AbstractDataObject* object);
    // The object written by its type's own write operation as the element "object".
    std::string (*write)(const AbstractDataObject* object);
    // The first element of the text read by the type's read operation; null without one.
    AbstractDataObject* (*read)(const char* text);
};

const std::vector<ProtocolTypeInfo>& protocolTypes();
// The entry of that name; throws std::out_of_range for an unknown name.
const ProtocolTypeInfo& protocolType(const std::string& name);
// Deep comparison; on a difference false, with the path of the first one in why.
bool protocolEqual(const AbstractDataObject* a, const AbstractDataObject* b, Compare how, std::string& why);
"""

PRELUDE = """
namespace {

std::string text(const char* member, int depth, int item)
{
    // Every character the writer must escape, and one that is not ASCII.
    return std::string(member) + " & <\\"" + std::to_string(depth) + "\\"> '" + std::to_string(item) + "' \\xc3\\xa9";
}

ByteArray* bytes(unsigned n, unsigned seed)
{
    auto* array = new ByteArray();
    for (unsigned i = 0; i < n; ++i) {
        array->addByte(static_cast<char>((i * 31 + seed) & 0xFF));
    }
    return array;
}

std::string index(unsigned i)
{
    return "[" + std::to_string(i) + "]";
}

bool fail(const std::string& path, std::string& why)
{
    why = path;
    return false;
}

template <typename T>
bool equalValue(T a, T b, const std::string& path, std::string& why)
{
    return a == b || fail(path + ": " + std::to_string(a) + " vs " + std::to_string(b), why);
}

template <typename T>
bool absentValue(T b, const std::string& path, std::string& why)
{
    return b == T{} || fail(path + " should be absent", why);
}

bool equalText(const char* a, const char* b, const std::string& path, std::string& why)
{
    if (a == nullptr || b == nullptr) {
        return a == b || fail(path + ": one text is null", why);
    }
    return std::strcmp(a, b) == 0 || fail(path + ": \\"" + a + "\\" vs \\"" + b + "\\"", why);
}

bool equalBytes(const ByteArray* a, const ByteArray* b, const std::string& path, std::string& why)
{
    // An absent and an empty array mean the same: both are content without bytes.
    const unsigned n = a == nullptr ? 0 : a->getLength();
    if (n != (b == nullptr ? 0 : b->getLength())) {
        return fail(path + ": lengths differ", why);
    }
    return n == 0 || std::memcmp(a->getBytes(), b->getBytes(), n) == 0 || fail(path + ": bytes differ", why);
}

bool equalObject(const AbstractDataObject* a, const AbstractDataObject* b, Compare how, const std::string& path, std::string& why);

template <typename T>
T* filled(int depth);

"""


def emit(schema):
    objects = [t for t in schema.types if t.special not in ("entry", "value")]
    codec_types = schema.codec_types()
    access = ["class ProtocolTestAccess {", "public:",
              "    template <typename Write>",
              "    static std::string capture(Write write)",
              "    {",
              "        ByteArrayWriter writer;",
              "        Marshaller marshaller(&writer);",
              "        write(marshaller);",
              "        marshaller.flush();",
              "        return std::string(writer.getBytes() == nullptr ? \"\" : writer.getBytes(), writer.getLength());",
              "    }"]
    for t in codec_types:
        access += ["",
                   f"    static std::string write(const {t.name}* object)",
                   "    {",
                   f'        return capture([object](Marshaller& marshaller) {{ marshaller.write{t.name}(object, "object"); }});',
                   "    }",
                   "",
                   f"    static AbstractDataObject* read{t.name}(const char* text)",
                   "    {",
                   "        Unmarshaller unmarshaller(text);",
                   f"        return unmarshaller.nextStartTag() ? unmarshaller.read{t.name}() : nullptr;",
                   "    }"]
    access.append("};")

    fills = []
    compares = []
    for t in objects:
        fills += _fill_function(schema, t)
        compares += _compare_function(schema, t)
    cases = []
    for t in objects:
        cases += [f"    case {t.code}:",
                  f"        return equalMembers(static_cast<const {t.name}&>(*a), static_cast<const {t.name}&>(*b), how, path, why);"]
    dispatch = ["bool equalObject(const AbstractDataObject* a, const AbstractDataObject* b, Compare how, const std::string& path, std::string& why)",
                "{",
                "    if (a == nullptr || b == nullptr) {",
                '        return a == b || fail(path + ": one object is null", why);',
                "    }",
                '    if (!equalValue(a->type(), b->type(), path + " type", why)) {',
                "        return false;",
                "    }",
                "    switch (a->type()) {",
                *cases,
                "    }",
                '    return fail(path + ": no comparison for this type", why);',
                "}",
                ""]
    filled = ["template <typename T>", "T* filled(int depth)", "{", "    T* object = new T();",
              "    fillObject(*object, depth);", "    return object;", "}", ""]
    forwards = [f"void fillObject({t.name}& o, int depth);" for t in objects]
    includes = sorted(f'#include "{t.name}.h"' for t in schema.types)
    source = lines(
        BANNER + '#include "ProtocolTestSupport.h"',
        "",
        "#include <cstring>",
        "#include <stdexcept>",
        "",
        '#include "ByteArray.h"',
        '#include "ByteArrayWriter.h"',
        '#include "Marshaller.h"',
        '#include "Unmarshaller.h"',
        includes,
        "",
        access,
        PRELUDE.rstrip("\n"),
        "",
        forwards,
        "",
        fills,
        filled,
        compares,
        dispatch,
        "} // namespace",
        "",
        "const std::vector<ProtocolTypeInfo>& protocolTypes()",
        "{",
        "    static const std::vector<ProtocolTypeInfo> table = {",
        indent([line for t in schema.types for line in _info(schema, t)], 2),
        "    };",
        "    return table;",
        "}",
        "",
        "const ProtocolTypeInfo& protocolType(const std::string& name)",
        "{",
        "    for (const ProtocolTypeInfo& info : protocolTypes()) {",
        "        if (name == info.name) {",
        "            return info;",
        "        }",
        "    }",
        '    throw std::out_of_range("no protocol type " + name);',
        "}",
        "",
        "bool protocolEqual(const AbstractDataObject* a, const AbstractDataObject* b, Compare how, std::string& why)",
        "{",
        '    return equalObject(a, b, how, "object", why);',
        "}",
    )
    return {"tests/ProtocolTestSupport.h": HEADER, "tests/ProtocolTestSupport.cpp": source,
            "tests/kelotalk.dict": _dictionary(schema)}


def _dictionary(schema):
    """A fuzzing dictionary of the protocol's element and attribute names and xsi:type values."""
    def entry(text):
        return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
    words = {"<?xml version=\"1.0\"?>", "<!--", "-->", "<![CDATA[", "]]>", "&amp;", "&lt;", "&#x41;", "xsi:type=\""}
    for t in schema.types:
        if t.root:
            words.add(f"<{t.root}>")
        if schema.parent(t) is not None:
            words.add(f'xsi:type="{t.xsi_name}"')
        for m in t.members:
            if m.form == "attribute":
                words.add(f' {m.wire}="')
            elif m.form in ("element", "elements", "choice"):
                words.update({f"<{m.wire}>", f"</{m.wire}>"})
    return "# Generated by tools/bindgen from the protocol schema; do not edit.\n" + "".join(
        f"{entry(w)}\n" for w in sorted(words))
