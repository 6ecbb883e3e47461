"""Emits Marshaller (the writer) and Unmarshaller (the reader) of the protocol types."""

from common import BANNER, c_string, indent, lines


def _entry_name(root):
    return root[0].upper() + root[1:]


def _is_family_base(schema, t):
    return t.family is not None and schema.parent(t) is None


# ---------------------------------------------------------------- writer

ATTRIBUTE_WRITERS = {"text": "appendStringAttribute", "int": "appendIntegerAttribute",
                     "bool": "appendBooleanAttribute", "int64": "appendLongAttribute"}
ELEMENT_WRITERS = {"text": "writeString", "int": "writeInteger", "bool": "writeBoolean",
                   "int64": "writeLong", "bytes": "writeByteArray"}


def _write_member(schema, t, m, done_choices):
    get = f"object->get{m.stem}"
    name = c_string(m.wire)
    if m.form == "choice":
        if done_choices:
            return []
        owner = schema.choice_owner(t)
        cases = []
        for i, c in enumerate(schema.choices(owner), 1):
            cases += [f"    case {i}:", f"        write{c.cls}(object->get{c.stem}(i), {c_string(c.wire)});",
                      "        break;"]
        return ["for (unsigned i = 0, n = object->getChoicesLength(); i < n; ++i) {",
                "    switch (object->getChoiceType(i)) {", *cases, "    }", "}"]
    if m.form == "elements":
        item = f"writeString({get}(i), {name});" if m.kind == "text" else f"write{m.cls}({get}(i), {name});"
        return [f"for (unsigned i = 0, n = {get}Length(); i < n; ++i) {{", f"    {item}", "}"]
    if m.kind == "child":
        return [f"write{m.cls}({get}(), {name});"]
    return [f"{ELEMENT_WRITERS[m.kind]}({get}(), {name});"]


def _element_body(schema, t, with_type):
    """Writes the element of an object of type t named name; with_type adds xsi:type first."""
    members = [m for m in schema.members(t) if m.write]
    attributes = [m for m in schema.attributes(t) if m.write]
    elements = [m for m in schema.elements(t) if m.write]
    content = schema.content(t)
    mixed = schema.mixed(t)
    xsi = [f"if (withType) {{", f"    appendStringAttributeNoQuote({c_string(t.xsi_name)}, \"xsi:type\");", "}"] \
        if with_type else []
    attrs = [f"{ATTRIBUTE_WRITERS[m.kind]}(object->get{m.stem}(), {c_string(m.wire)});" for m in attributes]
    if mixed:
        ref = elements[0]
        return [
            "appendStartTag(name);",
            "// No line feed or indentation may enter the text.",
            "const int saved = depth;",
            "depth = 0;",
            f"const unsigned runs = object->get{mixed.stem}Length();",
            f"const unsigned references = object->get{ref.stem}Length();",
            f"appendString(object->get{mixed.stem}(0));",
            "for (unsigned i = 0; i < references; ++i) {",
            f"    write{ref.cls}(object->get{ref.stem}(i), {c_string(ref.wire)});",
            f"    appendString(object->get{mixed.stem}(i + 1));",
            "}",
            "for (unsigned i = references + 1; i < runs; ++i) {",
            f"    appendString(object->get{mixed.stem}(i));",
            "}",
            "depth = saved;",
            "appendEndTag(name);",
        ]
    if not members and not with_type:
        return ["appendNilTag(name);"]
    if not elements and content is None:
        return ["appendStartTagOpen(name);", *xsi, *attrs, "appendStartTagCloseEndTag();"]
    if not attributes and not with_type:
        opening = ["appendStartTag(name);"]
    else:
        opening = ["appendStartTagOpen(name);", *xsi, *attrs, "appendStartTagCloseContinue();"]
    if content is not None:
        inner = [f"appendByteArray(object->get{content.stem}());"]
    else:
        inner = []
        done = False
        for m in elements:
            inner += _write_member(schema, t, m, done)
            done = done or m.form == "choice"
    return [*opening, *inner, "appendEndTag(name);"]


def _method(decls, defs, cls, returns, name, params, body, decl_prefix=""):
    """Declares the member function in decls and defines it, with body, in defs."""
    decls.append(f"{decl_prefix}{returns} {name}({params});")
    defs += [f"{returns} {cls}::{name}({params})", "{", *indent(body), "}", ""]


def _marshaller(schema):
    codec_types = sorted(schema.codec_types(), key=lambda t: t.name)
    family = [t for t in codec_types if t.family]
    roots = schema.roots()
    decls_public = []
    defs = []
    for t in roots:
        _method(decls_public, defs, "Marshaller", "void", f"marshall{_entry_name(t.root)}",
                f"const {t.name}* object", [f"write{t.name}(object, {c_string(t.root)});", "flush();"])
    decls_private = []
    for t in codec_types:
        if schema.has_derived(t):
            body = [f"object->marshallSelf(this, name, {t.code});"]
        elif t.family:
            body = [f"convert{t.name}(object, name, false);"]
        else:
            body = _element_body(schema, t, False)
        _method(decls_private, defs, "Marshaller", "void", f"write{t.name}",
                f"const {t.name}* object, XmlName name", ["if (object == nullptr) {", "    return;", "}", *body])
    for t in family:
        base = _is_family_base(schema, t)
        params = f"const {t.name}* object, XmlName name" + ("" if base else ", bool withType")
        _method(decls_private, defs, "Marshaller", "void", f"convert{t.name}", params,
                _element_body(schema, t, not base))
    friends = [f"friend class {t.name};" for t in family] + ["friend class ProtocolTestAccess;"]
    root_includes = sorted({f'#include "{t.name}.h"' for t in roots})
    header = lines(
        BANNER + "#pragma once",
        "",
        '#include "AbstractMarshaller.h"',
        root_includes,
        "",
        [f"class {t.name};" for t in codec_types],
        "",
        "// Writes trees of protocol objects as the XML the service receives, through a Writer.",
        "class Marshaller : public AbstractMarshaller {",
        "public:",
        "    // The writer is used, not owned.",
        "    explicit Marshaller(Writer* writer);",
        "",
        "    // Each writes the object as the root element and flushes the writer; nothing for null.",
        indent(decls_public),
        "",
        "private:",
        indent(decls_private),
        "",
        indent(friends),
        "};",
    )
    includes = sorted({f'#include "{t.name}.h"' for t in codec_types} | {'#include "Marshaller.h"'})
    source = lines(
        BANNER + '#include "Marshaller.h"',
        "",
        [i for i in includes if i != '#include "Marshaller.h"'],
        "",
        "Marshaller::Marshaller(Writer* writer) : AbstractMarshaller(writer) {}",
        "",
        defs[:-1],
    )
    return header, source


# ---------------------------------------------------------------- reader

ATTRIBUTE_READERS = {"text": "getStringAttributeValue", "int": "getIntegerAttributeValue",
                     "bool": "getBooleanAttributeValue", "int64": "getLongAttributeValue"}
ELEMENT_READERS = {"int": "readInteger", "bool": "readBoolean", "int64": "readLong"}


def _read_element(m):
    set_ = f"object->{'add' if m.form in ('elements', 'choice') else 'set'}{m.stem}"
    if m.kind == "child":
        return [f"{set_}(read{m.cls}());"]
    if m.kind == "text":
        return ["if (const char* text = readString()) {", f"    {set_}(text);", "}"]
    if m.kind == "bytes":
        return [f"{set_}(readByteArray());"]
    return [f"{set_}({ELEMENT_READERS[m.kind]}());"]


def _read_members(schema, t):
    """Reads the members of t into object from the start tag the reader stands on."""
    body = []
    for m in schema.attributes(t):
        if m.read:
            body.append(f"object->set{m.stem}({ATTRIBUTE_READERS[m.kind]}({c_string(m.wire)}));")
    content = schema.content(t)
    if content is not None and content.read:
        body.append(f"object->set{content.stem}(readByteArray());")
    mixed = schema.mixed(t)
    elements = [m for m in schema.elements(t) if m.read]
    if mixed is not None:
        ref = elements[0]
        run = lambda verb: [f"const char* run = readString();",
                            f"object->{verb}{mixed.stem}(run == nullptr ? \"\" : run);"]
        body += ["{", *indent(run("set")), "}",
                 "while (nextStartTag()) {",
                 f"    if (currentElement().is({c_string(ref.wire)})) {{",
                 f"        object->add{ref.stem}(read{ref.cls}());",
                 "    }",
                 "    skipToEndTag();",
                 *indent(run("add")),
                 "}"]
        return body
    if elements:
        chain = []
        for i, m in enumerate(elements):
            keyword = "if" if i == 0 else "} else if"
            chain += [f"{keyword} (element.is({c_string(m.wire)})) {{", *indent(_read_element(m))]
        chain.append("}")
        body += ["while (nextStartTag()) {",
                 "    const ElementName element = currentElement();",
                 *indent(chain),
                 "    skipToEndTag();",
                 "}"]
    return body


def _unmarshaller(schema):
    codec_types = sorted(schema.codec_types(), key=lambda t: t.name)
    family = [t for t in codec_types if t.family]
    bases = [t for t in codec_types if schema.has_derived(t)]
    roots = schema.roots()
    decls_public = []
    defs = []
    for t in roots:
        body = [f"if (nextStartTag() && currentElement().is({c_string(t.root)})) {{",
                f"    return std::unique_ptr<{t.name}>(read{t.name}());", "}",
                f"setErrorText({c_string(f'tag {chr(39)}{t.root}{chr(39)} not found')});",
                "return nullptr;"]
        _method(decls_public, defs, "Unmarshaller", f"std::unique_ptr<{t.name}>", f"unmarshall{_entry_name(t.root)}",
                "", body, decl_prefix="[[nodiscard]] ")
    decls_private = []
    for t in codec_types:
        if schema.has_derived(t):
            body = [f"{t.name}* object = construct{t.name}();", "object->unmarshallSelf(this);"]
        elif t.family:
            body = [f"auto* object = new {t.name}();", f"fill{t.name}(object);"]
        else:
            body = [f"auto* object = new {t.name}();", *_read_members(schema, t)]
        _method(decls_private, defs, "Unmarshaller", f"{t.name}*", f"read{t.name}", "", [*body, "return object;"])
    for t in bases:
        tests = []
        for d in schema.descendants(t):
            tests += [f"if (std::strcmp(kind, {c_string(d.xsi_name)}) == 0) {{", f"    return new {d.name}();", "}"]
        body = ['if (const char* kind = getStringAttributeValue("xsi:type")) {', *indent(tests), "}",
                f"return new {t.name}();"]
        _method(decls_private, defs, "Unmarshaller", f"{t.name}*", f"construct{t.name}", "", body)
    for t in family:
        _method(decls_private, defs, "Unmarshaller", "void", f"fill{t.name}", f"{t.name}* object",
                _read_members(schema, t))
    friends = [f"friend class {t.name};" for t in family] + ["friend class ProtocolTestAccess;"]
    root_includes = sorted({f'#include "{t.name}.h"' for t in roots})
    header = lines(
        BANNER + "#pragma once",
        "",
        "#include <memory>",
        "",
        '#include "AbstractKXMLUnmarshaller.h"',
        root_includes,
        "",
        [f"class {t.name};" for t in codec_types],
        "",
        "// Reads trees of protocol objects from the XML text of a service response. Elements may come",
        "// in any order; unknown elements and attributes are skipped; a missing member stays empty.",
        "class Unmarshaller : public AbstractKXMLUnmarshaller {",
        "public:",
        "    // The text must stay unchanged until reading is over; it is not owned.",
        "    explicit Unmarshaller(const char* text);",
        "",
        "    // Each reads the document's root element into a new object that shares nothing with the",
        "    // text; null (and the not-found error text) when the first element is not that root.",
        indent(decls_public),
        "",
        "private:",
        "    // Each reads the element just entered into a new object owned by the caller.",
        indent(decls_private),
        "",
        indent(friends),
        "};",
    )
    includes = sorted({f'#include "{t.name}.h"' for t in codec_types})
    source = lines(
        BANNER + '#include "Unmarshaller.h"',
        "",
        "#include <cstring>",
        "",
        includes,
        "",
        "Unmarshaller::Unmarshaller(const char* text) : AbstractKXMLUnmarshaller(text) {}",
        "",
        defs[:-1],
    )
    return header, source


def emit(schema):
    m_header, m_source = _marshaller(schema)
    u_header, u_source = _unmarshaller(schema)
    return {"include/Marshaller.h": m_header, "src/Marshaller.cpp": m_source,
            "include/Unmarshaller.h": u_header, "src/Unmarshaller.cpp": u_source}
