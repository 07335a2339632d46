#!/usr/bin/env python3
"""Splits one test program's sources into compile batches.

A batch compiles as one file, so two sources whose file-local helpers share a
name (a `kNow` in each, the same `PrintTo`, the same QML plugin import) must
not meet in one batch. This reads the names each source declares at file
scope (the code keeps those unindented) and places each source in the first
batch where none of its names is taken yet.

Usage: test_batches.py <file listing one source per line> <batch size>
Prints one line per source: "<batch number> <source>".
"""
import re
import sys

# A declaration at file scope: a type, an alias or something named before
# "(", "=", "{", "[" or ";". Test macros, namespaces, includes and closing
# braces are not declarations of a name a neighbour could clash with.
DECLARATION = re.compile(
    r"^(?!TEST|TYPED_TEST|INSTANTIATE|namespace|using namespace|#|}|//|/\*|\*|return|template|extern"
    r"|Q_IMPORT|Q_DECLARE|\s)"
    r"(?:(?:struct|class|enum class|enum|union)\s+(\w+)"
    r"|using\s+(\w+)\s*="
    r"|[\w:<>,*& ]+?\s*[*&]?\b(\w+)\s*(?:\(|=|\{|\[|;))")
MACRO = re.compile(r"^#\s*define\s+(\w+)")
PLUGIN = re.compile(r"Q_IMPORT_(?:QML_)?PLUGIN\s*\(\s*(\w+)")


def declared_names(path):
    names = set()
    try:
        with open(path, encoding="utf-8", errors="replace") as source:
            for line in source:
                match = DECLARATION.match(line) or MACRO.match(line)
                if match:
                    names.update(name for name in match.groups() if name)
                for plugin in PLUGIN.findall(line):
                    names.add("plugin:" + plugin)
    except OSError:
        pass
    return names


def main():
    with open(sys.argv[1], encoding="utf-8") as listing:
        sources = [line.strip() for line in listing if line.strip()]
    size = int(sys.argv[2])
    batches = []  # each: [taken names, number of sources]
    for source in sources:
        names = declared_names(source)
        for number, batch in enumerate(batches):
            if batch[1] < size and not (batch[0] & names):
                break
        else:
            number = len(batches)
            batches.append([set(), 0])
        batches[number][0].update(names)
        batches[number][1] += 1
        print(number, source)


if __name__ == "__main__":
    main()
