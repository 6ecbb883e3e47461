"""Reads the protocol schema: one plain-text table of every protocol type and its members."""

from dataclasses import dataclass, field

FORMS = {"attribute", "element", "elements", "content", "choice", "mixed"}
KINDS = {"text", "int", "bool", "int64", "bytes", "child", "value"}
SPECIALS = {"", "nocodec", "entry", "value"}
FLAGS = {"rw": (True, True), "w": (False, True), "r": (True, False), "-": (False, False)}


class SchemaError(Exception):
    pass


@dataclass
class Member:
    wire: str
    form: str
    kind: str
    cls: str
    read: bool
    write: bool
    const: str | None
    line: str

    @property
    def stem(self):
        return self.wire[0].upper() + self.wire[1:]

    @property
    def field(self):
        return self.wire + "_"


@dataclass
class Type:
    name: str
    code: int | None
    base: str
    family: str | None
    root: str | None
    special: str
    line: str
    members: list = field(default_factory=list)

    @property
    def codec(self):
        """Whether the type has a write and a read operation."""
        return self.special == ""

    @property
    def xsi_name(self):
        return self.name[0].lower() + self.name[1:]


def _parse_options(words, allowed, line):
    options = {}
    for word in words:
        key, sep, value = word.partition("=")
        if not sep or key not in allowed:
            raise SchemaError(f"{line}: unknown option {word!r}")
        options[key] = value
    return options


def _parse_type(words, line):
    if len(words) < 4:
        raise SchemaError(f"{line}: a type needs a name, a code and a base")
    _, name, code, base, *rest = words
    options = _parse_options(rest, {"family", "root", "special"}, line)
    special = options.get("special", "")
    if special not in SPECIALS:
        raise SchemaError(f"{line}: unknown special kind {special!r}")
    return Type(name=name, code=None if code == "-" else int(code), base=base,
                family=options.get("family"), root=options.get("root"), special=special, line=line)


def _parse_member(words, line):
    if len(words) < 5:
        raise SchemaError(f"{line}: a member needs a wire name, form, kind, class and flags")
    wire, form, kind, cls, flags, *rest = words
    if form not in FORMS or kind not in KINDS or flags not in FLAGS:
        raise SchemaError(f"{line}: bad member {' '.join(words)!r}")
    options = _parse_options(rest, {"const"}, line)
    read, write = FLAGS[flags]
    return Member(wire=wire, form=form, kind=kind, cls=cls, read=read, write=write,
                  const=options.get("const"), line=line)


def parse(texts):
    """Reads (file name, text) pairs as one table; a member belongs to the type above it in its file."""
    types = []
    for path, text in texts:
        current = None
        for number, raw in enumerate(text.splitlines(), 1):
            content = raw.split("#", 1)[0].rstrip()
            if not content:
                continue
            words = content.split()
            where = f"{path}:{number}"
            if not raw[0].isspace():
                if words[0] != "type":
                    raise SchemaError(f"{where}: expected 'type'")
                current = _parse_type(words, where)
                types.append(current)
            elif current is None:
                raise SchemaError(f"{where}: a member before the first type")
            else:
                current.members.append(_parse_member(words, where))
    return Schema(types)


class Schema:
    def __init__(self, types):
        self.types = types
        self.by_name = {}
        for t in types:
            if t.name in self.by_name:
                raise SchemaError(f"{t.line}: {t.name} is defined twice")
            self.by_name[t.name] = t
        self._check()

    def type(self, name):
        return self.by_name[name]

    def parent(self, t):
        return self.by_name.get(t.base)

    def chain(self, t):
        """The type's bases from the topmost down, then the type itself."""
        result = []
        while t is not None:
            result.insert(0, t)
            t = self.parent(t)
        return result

    def derived(self, t):
        return [d for d in self.types if d.base == t.name]

    def descendants(self, t):
        result = []
        for d in self.derived(t):
            result.append(d)
            result.extend(self.descendants(d))
        return result

    def has_derived(self, t):
        return bool(self.derived(t))

    def members(self, t):
        """Every member of the chain, base members first."""
        return [m for c in self.chain(t) for m in c.members]

    def attributes(self, t):
        return [m for m in self.members(t) if m.form == "attribute"]

    def elements(self, t):
        """Element members in wire order: a derived type writes its own before those it inherits."""
        return [m for c in reversed(self.chain(t)) for m in c.members
                if m.form in ("element", "elements", "choice")]

    def content(self, t):
        found = [m for m in self.members(t) if m.form == "content"]
        return found[0] if found else None

    def mixed(self, t):
        found = [m for m in self.members(t) if m.form == "mixed"]
        return found[0] if found else None

    def choice_owner(self, t):
        """The type of the chain that declares the ordered choice list, or None."""
        for c in self.chain(t):
            if any(m.form == "choice" for m in c.members):
                return c
        return None

    def choices(self, owner):
        return [m for m in owner.members if m.form == "choice"]

    def codec_types(self):
        return [t for t in self.types if t.codec]

    def roots(self):
        return [t for t in self.types if t.root]

    def _check(self):
        for t in self.types:
            where = f"{t.line}: {t.name}"
            if t.special == "value":
                if t.base != "-" or t.members:
                    raise SchemaError(f"{where}: a plain value has no base and no members")
                continue
            if t.base != "DataObject" and t.base not in self.by_name:
                raise SchemaError(f"{where}: unknown base {t.base}")
            parent = self.parent(t)
            if t.family:
                top = self.chain(t)[0]
                if top.name != t.family:
                    raise SchemaError(f"{where}: family {t.family} is not its topmost base {top.name}")
            elif parent is not None or self.has_derived(t):
                raise SchemaError(f"{where}: a derived or base type needs its family")
            if parent is not None and parent.family != t.family:
                raise SchemaError(f"{where}: not in the family of its base")
            if t.special == "entry" and self.by_name.get(t.name[:-len("Choice")]) is None:
                raise SchemaError(f"{where}: an entry type is named after its list's owner plus 'Choice'")
            if t.code is None and t.special not in ("entry", "value"):
                raise SchemaError(f"{where}: only entries and plain values have no code")
            names = set()
            for m in self.members(t):
                if m.wire in names:
                    raise SchemaError(f"{m.line}: {m.wire} is a member of {t.name} twice")
                names.add(m.wire)
            for m in t.members:
                self._check_member(t, m)
            if self.mixed(t) and [m.form for m in t.members] != ["mixed", "elements"]:
                raise SchemaError(f"{where}: mixed content is one run list and one element list")
            if t.members and any(m.form == "choice" for m in t.members):
                if f"{t.name}Choice" not in self.by_name:
                    raise SchemaError(f"{where}: its entry type {t.name}Choice is missing")
        owners = {}
        for t in self.types:
            if t.code is not None and t.code in owners:
                raise SchemaError(f"{t.line}: {t.name} and {owners[t.code]} share a code")
            owners.setdefault(t.code, t.name)

    def _check_member(self, t, m):
        where = f"{m.line}: {t.name}.{m.wire}"
        if m.kind in ("child", "value"):
            target = self.by_name.get(m.cls)
            if target is None:
                raise SchemaError(f"{where}: unknown class {m.cls}")
            if (m.kind == "value") != (target.special == "value"):
                raise SchemaError(f"{where}: a value member holds a plain value, a child member an object")
        elif m.cls != "-":
            raise SchemaError(f"{where}: only child and value members have a class")
        allowed = {
            "attribute": {"text", "int", "bool", "int64"},
            "element": {"text", "int", "bool", "int64", "bytes", "child"},
            "elements": {"text", "child", "value"},
            "content": {"bytes"},
            "choice": {"child"},
            "mixed": {"text"},
        }[m.form]
        if m.kind not in allowed:
            raise SchemaError(f"{where}: a {m.form} member cannot be {m.kind}")
        if m.const is not None and (m.kind != "text" or m.read):
            raise SchemaError(f"{where}: a constant is a text that is written, not read")
        if t.codec and m.cls != "-" and not self.by_name[m.cls].codec and m.kind == "child":
            raise SchemaError(f"{where}: {m.cls} has no writer or reader")
