#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the functions of a source tree whose bodies run over a number of lines.

A function's length is the count of lines between its opening and its closing
brace. One that is long on purpose says why in the comment just above it, in a
line that begins "Kept whole:"; such a function is listed only with --all.

    python3 scripts/long_functions.py [--limit 60] [--all] [--allow FILE:NAME]... FOLDER...

Exits 1 when a function over the limit has no such comment, 0 otherwise;
--allow lets one named function be over it without one for the time being
(its file as listed, e.g. src/x/y.cpp:f), and says so.
"""
import argparse
import os
import re
import sys

KEPT_WHOLE = "Kept whole:"
SOURCE_ENDINGS = (".cpp", ".h")


def blank_out(text):
    """The text with comments, strings, character literals and preprocessor
    lines replaced by blanks (new lines kept), so braces are only code's."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A directive, with its continued lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^ ()\\\t\n]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(re.sub(r"[^\n]", " ", text[i:j + 1]))
            i = j + 1
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


def kind_of_block(head):
    """What a brace opened after `head` (the code since the last ; { or } at the
    same level) holds: 'function', 'scope' (namespace, class, extern) or 'data'."""
    words = re.sub(r"\s+", " ", head).strip()
    if not words:
        return "data"
    if re.match(r"^(inline )?namespace\b", words) or re.match(r"^extern\b", words):
        return "scope"
    before_paren = words.split("(", 1)[0]
    if re.search(r"\b(class|struct|union|enum)\b", before_paren) and not re.search(r"\)\s*(const\b.*)?$", words):
        return "scope"
    # An initializer: `= {`, or a name then `{` with no parameter list.
    without_operators = re.sub(r"\boperator\s*(==|!=|<=|>=|=|\(\)|\[\])", "operator", words)
    depth = 0
    for ch in without_operators:
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif ch == "=" and depth == 0:
            # A lambda at file scope is a function all the same.
            return "function" if re.search(r"\[[^\]]*\]\s*(\([^)]*\))?[^=]*$", without_operators) else "data"
    if "(" in words:
        return "function"
    return "data"


def long_functions(path, limit):
    """(name, first line, length, kept whole) for each function over `limit`."""
    with open(path, encoding="utf-8", errors="replace") as f:
        original = f.read()
    code = blank_out(original)
    lines = original.split("\n")
    found = []
    stack = []  # (kind, line of the opening brace, head)
    head_start = 0
    line = 1
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
        elif c in ";":
            if not stack or stack[-1][0] == "scope":
                head_start = i + 1
        elif c == "{":
            inside = any(kind == "function" for kind, *_ in stack)
            outer_scope = not stack or stack[-1][0] == "scope"
            head = code[head_start:i]
            kind = kind_of_block(head) if outer_scope and not inside else "data"
            first_code = len(head) - len(head.lstrip())
            head_line = line - code[head_start + first_code:i].count("\n")
            stack.append((kind, line, head, head_line))
            head_start = i + 1
        elif c == "}":
            if not stack:
                continue
            kind, opened, head, head_line = stack.pop()
            if kind == "function":
                length = line - opened - 1
                if length > limit:
                    found.append((name_of(head), head_line, length, kept_whole(lines, head_line)))
            if not stack or stack[-1][0] == "scope":
                head_start = i + 1
    return found


def name_of(head):
    words = re.sub(r"\s+", " ", head).strip()
    match = re.search(r"([~\w:]+(?:operator\s*\S+?)?)\s*\(", words)
    return match.group(1) if match else words[:40]


def kept_whole(lines, head_line):
    """Whether the comment block just above the function's first line (1-based)
    holds a line that begins with the why-marker."""
    i = head_line - 2
    while i >= 0 and lines[i].strip().startswith("//"):
        if lines[i].strip()[2:].strip().startswith(KEPT_WHOLE):
            return True
        i -= 1
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("--all", action="store_true", help="list the kept-whole ones too")
    parser.add_argument("--allow", action="append", default=[], metavar="FILE:NAME",
                        help="a function allowed over the limit for now")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    files = []
    for folder in args.folders:
        for root, _, names in os.walk(folder):
            files += [os.path.join(root, n) for n in names if n.endswith(SOURCE_ENDINGS)]
    unexplained = 0
    for path in sorted(files):
        for name, first, length, kept in long_functions(path, args.limit):
            allowed = f"{path}:{name}" in args.allow
            if kept and not args.all:
                continue
            unexplained += 0 if kept or allowed else 1
            note = " (kept whole)" if kept else " (allowed for now)" if allowed else ""
            print(f"{path}:{first}: {name}: {length} lines{note}")
    print(f"{len(files)} files read; {unexplained} function{'' if unexplained == 1 else 's'} "
          f"over {args.limit} lines without a \"{KEPT_WHOLE}\" comment")
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
