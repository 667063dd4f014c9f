#!/usr/bin/env python3
"""Checks the translation catalogues and compiles them into the game's table.

usage: po2cpp.py --pot po/blockpop.pot --out Catalogues.cpp [--pseudo] po/de.po ...
       po2cpp.py --pot po/blockpop.pot --check po/de.po ...

Each catalogue must be complete and sound: every message of the template translated, none
fuzzy, no message the template lacks, the same "{name}" placeholders as the English text, and
the header's Language, X-Language-Tag, X-Language-Name and X-Thousands-Separator set. Problems
are printed one a line as FILE:LINE: what, and the exit status is 1.

With --pseudo a made-up language "pseudo" is added: every message 40 % longer, with accents,
inside brackets, its placeholders untouched, to see texts that do not fit before a translator
does.
"""
import argparse
import re
import sys

PLACEHOLDER = re.compile(r"\{[a-z_]+\}")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}


class Entry:
    def __init__(self, line):
        self.line = line
        self.context = None
        self.id = None
        self.text = None
        self.fuzzy = False
        self.plural = False

    @property
    def key(self):
        return self.id if self.context is None else self.context + "\x04" + self.id


def unquote(s, where):
    s = s.strip()
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise SyntaxError(f"{where}: not a quoted string: {s}")
    out, i, body = [], 0, s[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse(path):
    entries, cur, field = [], None, None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, raw in enumerate(lines, 1):
        line = raw.strip()
        where = f"{path}:{n}"
        if not line:
            if cur and cur.id is not None:
                entries.append(cur)
            cur, field = None, None
            continue
        if line.startswith("#~"):
            continue
        if cur is None:
            cur = Entry(n)
        if line.startswith("#,"):
            cur.fuzzy = "fuzzy" in line
            continue
        if line.startswith("#"):
            continue
        for name in ("msgctxt", "msgid_plural", "msgid", "msgstr"):
            if line.startswith(name + " ") or line.startswith(name + "["):
                value = unquote(line[line.index(" ") + 1:], where)
                if name == "msgctxt":
                    cur.context, field = value, "context"
                elif name == "msgid":
                    cur.id, field = value, "id"
                elif name == "msgid_plural":
                    cur.plural, field = True, None
                else:
                    cur.text, field = value, "text"
                break
        else:
            if line.startswith('"') and field:
                setattr(cur, field, getattr(cur, field) + unquote(line, where))
            elif not line.startswith('"'):
                raise SyntaxError(f"{where}: cannot read: {line}")
    if cur and cur.id is not None:
        entries.append(cur)
    return entries


def header(entries):
    for e in entries:
        if e.id == "" and e.context is None:
            fields = {}
            for line in (e.text or "").split("\n"):
                if ":" in line:
                    k, v = line.split(":", 1)
                    fields[k.strip()] = v.strip()
            return fields, e.line
    return {}, 1


def check(path, template):
    problems = []
    entries = parse(path)
    fields, hline = header(entries)
    for name in ("Language", "X-Language-Tag", "X-Language-Name", "X-Thousands-Separator"):
        if name not in fields:
            problems.append(f"{path}:{hline}: the header has no {name}")
    seen = {}
    for e in entries:
        if e.id == "" and e.context is None:
            continue
        if e.key in seen:
            problems.append(f"{path}:{e.line}: \"{e.id}\" is there twice")
        seen[e.key] = e
        if e.key not in template:
            problems.append(f"{path}:{e.line}: \"{e.id}\" is not a message of the template")
            continue
        if e.plural:
            problems.append(f"{path}:{e.line}: plural forms are not used by the game")
        if e.fuzzy:
            problems.append(f"{path}:{e.line}: \"{e.id}\" is marked fuzzy")
        if not e.text:
            problems.append(f"{path}:{e.line}: \"{e.id}\" is not translated")
        elif sorted(PLACEHOLDER.findall(e.text)) != sorted(PLACEHOLDER.findall(e.id)):
            problems.append(f"{path}:{e.line}: \"{e.id}\": the placeholders differ from the English")
    for key, t in template.items():
        if key not in seen:
            problems.append(f"{path}: \"{t.id}\" (template line {t.line}) is missing")
    return fields, entries, problems


ACCENTS = dict(zip("aeiouyAEIOUYcnCNsSzZ", "áéîöûýÁÉÎÖÛÝçñÇÑšŠžŽ"))


def pseudo(text):
    out, i = [], 0
    parts = re.split(r"(\{[a-z_]+\})", text)
    letters = sum(len(p) for p in parts if not PLACEHOLDER.fullmatch(p))
    extra = max(1, round(letters * 0.4))
    for p in parts:
        if PLACEHOLDER.fullmatch(p):
            out.append(p)
        else:
            out.append("".join(ACCENTS.get(c, c) for c in p))
    pad = ("~" * extra) if letters else ""
    return "[" + "".join(out) + pad + "]"


def cpp_string(s):
    out = []
    for b in s.encode("utf-8"):
        if b in (0x22, 0x5C):
            out.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F and b != 0x3F:  # no '?' either: no trigraph can form
            out.append(chr(b))
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pot", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--pseudo", action="store_true")
    ap.add_argument("catalogues", nargs="*")
    args = ap.parse_args()

    try:
        template = {e.key: e for e in parse(args.pot) if not (e.id == "" and e.context is None)}
        results, problems = [], []
        for path in args.catalogues:
            fields, entries, found = check(path, template)
            problems += found
            results.append((fields, entries))
    except SyntaxError as e:
        print(e, file=sys.stderr)
        return 1
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    if args.check:
        print(f"po2cpp: {len(args.catalogues)} catalogues complete, {len(template)} messages each")
        return 0

    catalogues = []
    for fields, entries in results:
        messages = {e.key: e.text for e in entries if e.id != "" or e.context is not None}
        catalogues.append((fields["Language"], fields["X-Language-Tag"], fields["X-Language-Name"],
                           fields["X-Thousands-Separator"].replace("NNBSP", "\u202f")
                           .replace("SPACE", " "), messages))
    if args.pseudo:
        catalogues.append(("pseudo", "en-XA", "[Þšéûðö]", ",",
                           {k: pseudo(t.id) for k, t in template.items()}))

    lines = ["// Made by scripts/po2cpp.py from the catalogues in po/: do not edit.",
             '#include "engine/text/Translation.h"', "", "namespace {", ""]
    for i, (code, tag, name, sep, messages) in enumerate(catalogues):
        lines.append(f"// {code}")
        lines.append(f"constexpr eng::tr::Message kMessages{i}[] = {{")
        for key in sorted(messages, key=lambda k: k.encode("utf-8")):
            lines.append(f"    {{{cpp_string(key)}, {cpp_string(messages[key])}}},")
        lines.append("};")
        lines.append("")
    lines.append("constexpr eng::tr::Catalogue kCatalogues[] = {")
    for i, (code, tag, name, sep, messages) in enumerate(catalogues):
        lines.append(f"    {{{cpp_string(code)}, {cpp_string(tag)}, {cpp_string(name)}, "
                     f"{cpp_string(sep)}, kMessages{i}, {len(messages)}}},")
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("namespace content {")
    lines.append("// The game's languages, installed once at start-up.")
    lines.append("void InstallCatalogues() { eng::tr::Install(kCatalogues); }")
    lines.append("}  // namespace content")
    text = "\n".join(lines) + "\n"
    try:
        with open(args.out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
