"""Emits the class of each protocol type: construction, deep copy, type code and accessors."""

from common import BANNER, c_string, indent, lines


def _value_type(t):
    header = lines(
        BANNER + "#pragma once",
        "",
        "#include <array>",
        "#include <cstdint>",
        "",
        "// A plain value of five words, held by value in its list and copied member-wise.",
        f"struct {t.name} {{",
        "    std::array<std::intptr_t, 5> words{};",
        "",
        f"    bool operator==(const {t.name}&) const = default;",
        "};",
    )
    return header, None


def _entry_type(schema, t):
    owner = schema.type(t.name[: -len("Choice")])
    kinds = ", ".join(f"{i} {m.wire} ({m.cls})" for i, m in enumerate(schema.choices(owner), 1))
    header = lines(
        BANNER + "#pragma once",
        "",
        "#include <memory>",
        "",
        '#include "DataObject.h"',
        "",
        f"// One entry of the ordered list of {owner.name}: its kind ({kinds}) and the object of",
        "// that kind, which it owns.",
        f"class {t.name} : public DataObject {{",
        "public:",
        f"    {t.name}(unsigned kind, DataObject* object);",
        f"    {t.name}(const {t.name}& other);",
        f"    ~{t.name}() override;",
        "",
        "    [[nodiscard]] AbstractDataObject* cloneDataObject() const override;",
        "",
        "    unsigned getKind() const { return kind; }",
        "    const DataObject* getObject() const { return object.get(); }",
        "",
        "private:",
        "    unsigned kind;",
        "    std::unique_ptr<DataObject> object;",
        "};",
    )
    source = lines(
        BANNER + f'#include "{t.name}.h"',
        "",
        f"{t.name}::{t.name}(unsigned kind, DataObject* object) : kind(kind), object(object) {{}}",
        "",
        f"{t.name}::{t.name}(const {t.name}& other)",
        "    : DataObject(other), kind(other.kind), object(static_cast<DataObject*>(dataObjectClone(other.object.get())))",
        "{",
        "}",
        "",
        f"{t.name}::~{t.name}() = default;",
        "",
        f"AbstractDataObject* {t.name}::cloneDataObject() const",
        "{",
        f"    return new {t.name}(*this);",
        "}",
    )
    return header, source


def _field(m):
    if m.const is not None:
        return None
    if m.form == "mixed":
        return f"std::unique_ptr<StringList> {m.field};"
    if m.form == "elements":
        return {
            "child": f"std::unique_ptr<DataObjectList> {m.field};",
            "text": f"std::unique_ptr<StringList> {m.field};",
            "value": f"std::vector<{m.cls}> {m.field};",
        }[m.kind]
    return {
        "text": f"OwnedString {m.field};",
        "int": f"int {m.field} = 0;",
        "bool": f"bool {m.field} = false;",
        "int64": f"long long {m.field} = 0;",
        "bytes": f"std::unique_ptr<ByteArray> {m.field};",
        "child": f"std::unique_ptr<{m.cls}> {m.field};",
    }[m.kind]


def _copy(m):
    if m.const is not None:
        return None
    other = f"other.{m.field}"
    if m.form == "mixed" or (m.form == "elements" and m.kind != "value"):
        cls = "DataObjectList" if m.kind == "child" else "StringList"
        return f"{m.field}(static_cast<{cls}*>(arrayClone({other}.get())))"
    return {
        "text": f"{m.field}(duplicateString({other}.get()))",
        "bytes": f"{m.field}(byteArrayClone({other}.get()))",
        "child": f"{m.field}(static_cast<{m.cls}*>(dataObjectClone({other}.get())))",
    }.get(m.kind, f"{m.field}({other})")


SCALARS = {"int": "int", "bool": "bool", "int64": "long long"}


def _declarations(m):
    """Public accessor declarations (with inline bodies where they need no complete class)."""
    s, f = m.stem, m.field
    if m.const is not None:
        return [f"const char* get{s}() const {{ return {c_string(m.const)}; }}"]
    if m.form == "mixed":
        return [
            "// The text runs: run 0 before reference 0, run i + 1 after reference i.",
            f"void set{s}(const char* value);",
            f"void add{s}(const char* value);",
            f"const char* get{s}(unsigned index) const;",
            f"unsigned get{s}Length() const {{ return arrayGetLength({f}.get()); }}",
        ]
    if m.form == "elements":
        if m.kind == "value":
            return [
                f"const {m.cls}* get{s}(unsigned index) const {{ return index < {f}.size() ? &{f}[index] : nullptr; }}",
                f"unsigned get{s}Length() const {{ return static_cast<unsigned>({f}.size()); }}",
                f"void add{s}(const {m.cls}& value) {{ {f}.push_back(value); }}",
            ]
        item = "const char*" if m.kind == "text" else f"const {m.cls}*"
        arg = "const char*" if m.kind == "text" else f"{m.cls}*"
        return [
            f"{item} get{s}(unsigned index) const;",
            f"unsigned get{s}Length() const {{ return arrayGetLength({f}.get()); }}",
            f"void add{s}({arg} value);",
        ]
    if m.kind in SCALARS:
        ctype = SCALARS[m.kind]
        return [
            f"{ctype} get{s}() const {{ return {f}; }}",
            f"void set{s}({ctype} value) {{ {f} = value; }}",
        ]
    if m.kind == "text":
        return [f"const char* get{s}() const {{ return {f}.get(); }}", f"void set{s}(const char* value);"]
    if m.kind == "bytes":
        return [f"ByteArray* get{s}() const {{ return {f}.get(); }}", f"void set{s}(ByteArray* value);"]
    return [f"const {m.cls}* get{s}() const {{ return {f}.get(); }}", f"void set{s}({m.cls}* value);"]


def _definitions(t, m):
    s, f, n = m.stem, m.field, t.name
    if m.const is not None or m.kind in SCALARS and m.form != "elements":
        return []
    if m.kind == "value":
        return []
    if m.form == "mixed":
        return [
            f"void {n}::set{s}(const char* value)",
            "{",
            "    // Copied before the old runs go, so that a run of this very object can be given.",
            "    auto runs = std::make_unique<StringList>();",
            "    runs->add(value);",
            f"    {f} = std::move(runs);",
            "}",
            "",
            f"void {n}::add{s}(const char* value)",
            "{",
            f"    arrayAddString({f}, value);",
            "}",
            "",
            f"const char* {n}::get{s}(unsigned index) const",
            "{",
            f"    return arrayGetString({f}.get(), index);",
            "}",
        ]
    if m.form == "elements":
        if m.kind == "text":
            return [
                f"const char* {n}::get{s}(unsigned index) const",
                "{",
                f"    return arrayGetString({f}.get(), index);",
                "}",
                "",
                f"void {n}::add{s}(const char* value)",
                "{",
                f"    arrayAddString({f}, value);",
                "}",
            ]
        return [
            f"const {m.cls}* {n}::get{s}(unsigned index) const",
            "{",
            f"    return static_cast<const {m.cls}*>(arrayGetDataObject({f}.get(), index));",
            "}",
            "",
            f"void {n}::add{s}({m.cls}* value)",
            "{",
            f"    arrayAddDataObject({f}, value);",
            "}",
        ]
    if m.kind == "text":
        return [
            f"void {n}::set{s}(const char* value)",
            "{",
            f"    {f}.reset(duplicateString(value));",
            "}",
        ]
    cls = "ByteArray" if m.kind == "bytes" else m.cls
    return [
        f"void {n}::set{s}({cls}* value)",
        "{",
        f"    if (value != {f}.get()) {{",
        f"        {f}.reset(value);",
        "    }",
        "}",
    ]


def _choice_declarations(schema, t):
    choices = schema.choices(t)
    if not choices:
        return [], []
    decls = ["// The ordered list of entries; each add takes the object over."]
    for m in choices:
        decls.append(f"void add{m.stem}({m.cls}* value);")
    decls += [
        "unsigned getChoicesLength() const { return arrayGetLength(choices_.get()); }",
        "// " + ", ".join(f"{i} for {m.wire}" for i, m in enumerate(choices, 1)) + "; 0 out of range.",
        "unsigned getChoiceType(unsigned index) const;",
    ]
    for m in choices:
        decls.append(f"// The entry's {m.wire}; null when the entry is of another kind or out of range.")
        decls.append(f"const {m.cls}* get{m.stem}(unsigned index) const;")
    entry = f"{t.name}Choice"
    defs = []
    for i, m in enumerate(choices, 1):
        defs += [
            f"void {t.name}::add{m.stem}({m.cls}* value)",
            "{",
            f"    arrayAddDataObject(choices_, new {entry}({i}, value));",
            "}",
            "",
        ]
    defs += [
        f"unsigned {t.name}::getChoiceType(unsigned index) const",
        "{",
        f"    const auto* entry = static_cast<const {entry}*>(arrayGetDataObject(choices_.get(), index));",
        "    return entry == nullptr ? 0 : entry->getKind();",
        "}",
        "",
    ]
    for i, m in enumerate(choices, 1):
        defs += [
            f"const {m.cls}* {t.name}::get{m.stem}(unsigned index) const",
            "{",
            f"    const auto* entry = static_cast<const {entry}*>(arrayGetDataObject(choices_.get(), index));",
            f"    return entry != nullptr && entry->getKind() == {i} ? static_cast<const {m.cls}*>(entry->getObject()) : nullptr;",
            "}",
            "",
        ]
    return decls, defs[:-1]


def _plain_type(schema, t):
    family = t.family is not None
    parent = schema.parent(t)
    base = parent.name if parent else "DataObject"
    own = [m for m in t.members if m.form != "choice"]
    has_choices = bool(schema.choices(t))
    children = sorted({m.cls for m in t.members if m.kind == "child"} - {t.name, base})
    values = sorted({m.cls for m in t.members if m.kind == "value"})

    decl_block = []
    for m in own:
        decl_block += _declarations(m)
    choice_decls, choice_defs = _choice_declarations(schema, t)
    decl_block += choice_decls

    fields = [_field(m) for m in own]
    if has_choices:
        fields.append("std::unique_ptr<DataObjectList> choices_;")
    fields = [f for f in fields if f]

    family_decls = []
    if family:
        family_decls = [
            "void marshallSelf(Marshaller* marshaller, XmlName name, unsigned declaredType) const override;",
            "void unmarshallSelf(Unmarshaller* unmarshaller) override;",
        ]

    includes = ["#include <memory>"]
    if values:
        includes.append("#include <vector>")
    local = [f'#include "{base}.h"'] + [f'#include "{v}.h"' for v in values]
    # The lists are complete here: the inline length getters convert them to their base.
    if any(m.form == "elements" and m.kind == "child" for m in own) or has_choices:
        local.append('#include "DataObjectList.h"')
    if any(m.form == "mixed" or (m.form == "elements" and m.kind == "text") for m in own):
        local.append('#include "StringList.h"')
    if any(_field(m) and _field(m).startswith("OwnedString") for m in own):
        local.append('#include "StringCopy.h"')
    forwards = []
    if any(m.kind == "bytes" for m in own):
        forwards.append("class ByteArray;")
    forwards += [f"class {c};" for c in children]

    header = lines(
        BANNER + "#pragma once",
        "",
        includes,
        "",
        local,
        "",
        forwards,
        "" if forwards else None,
        f"class {t.name} : public {base} {{",
        "public:",
        f"    {t.name}();",
        f"    {t.name}(const {t.name}& other);",
        f"    ~{t.name}() override;",
        "",
        f"    // Answers {t.code}.",
        "    unsigned type() const override;",
        "    [[nodiscard]] AbstractDataObject* cloneDataObject() const override;",
        indent(family_decls),
        "" if decl_block else None,
        indent(decl_block),
        "" if fields else None,
        "private:" if fields else None,
        indent(fields),
        "};",
    )

    local_src = []
    if any(m.kind == "bytes" for m in own):
        local_src.append('#include "ByteArray.h"')
    if family:
        local_src += ['#include "Marshaller.h"', '#include "Unmarshaller.h"']
    if any(m.kind == "text" and m.const is None for m in own):
        local_src.append('#include "StringCopy.h"')
    if has_choices:
        local_src.append(f'#include "{t.name}Choice.h"')
    local_src += [f'#include "{c}.h"' for c in children]

    copies = [f"{base}(other)"] + [c for c in (_copy(m) for m in own) if c]
    if has_choices:
        copies.append("choices_(static_cast<DataObjectList*>(arrayClone(other.choices_.get())))")
    defs = []
    for m in own:
        d = _definitions(t, m)
        if d:
            defs += d + [""]
    if choice_defs:
        defs += choice_defs + [""]
    family_defs = []
    if family:
        is_base = parent is None
        call = (f"marshaller->convert{t.name}(this, name);" if is_base else
                f"marshaller->convert{t.name}(this, name, declaredType != {t.code});")
        family_defs = [
            f"void {t.name}::marshallSelf(Marshaller* marshaller, XmlName name, unsigned{' declaredType' if not is_base else ''}) const",
            "{",
            f"    {call}",
            "}",
            "",
            f"void {t.name}::unmarshallSelf(Unmarshaller* unmarshaller)",
            "{",
            f"    unmarshaller->fill{t.name}(this);",
            "}",
            "",
        ]
    copy_init = ",\n      ".join(copies)
    source = lines(
        BANNER + f'#include "{t.name}.h"',
        "",
        "#include <memory>" if any(m.form == "mixed" for m in own) else None,
        "" if any(m.form == "mixed" for m in own) else None,
        local_src,
        "" if local_src else None,
        f"{t.name}::{t.name}() = default;",
        "",
        f"{t.name}::{t.name}(const {t.name}& other)",
        f"    : {copy_init}",
        "{",
        "}",
        "",
        f"{t.name}::~{t.name}() = default;",
        "",
        f"unsigned {t.name}::type() const",
        "{",
        f"    return {t.code};",
        "}",
        "",
        f"AbstractDataObject* {t.name}::cloneDataObject() const",
        "{",
        f"    return new {t.name}(*this);",
        "}",
        "",
        family_defs,
        defs[:-1] if defs else None,
    )
    return header, source.rstrip("\n") + "\n"


def emit(schema, t):
    """The header and the source (None when there is none) of one type."""
    if t.special == "value":
        return _value_type(t)
    if t.special == "entry":
        return _entry_type(schema, t)
    return _plain_type(schema, t)
