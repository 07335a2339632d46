"""Stand-in personal-context module: one JSON request on standard input,
one JSON reply on standard output.

Only "classify" is answered: it decides for each action item or assessment
whether it applies to the student, from the Canvas sections the student is
enrolled in. Requests it does not know end with status 2 and no reply, as a
module that cannot help must not pretend to.
"""

import json
import sys

APPLICABILITY = ("applicable", "not_applicable", "unknown")


def enrolled_sections(canvas):
    """Section ids of the student's Canvas sections, as texts."""
    sections = canvas.get("sections") if isinstance(canvas, dict) else None
    ids = set()
    if isinstance(sections, list):
        for section in sections:
            if isinstance(section, dict) and "section_id" in section:
                ids.add(str(section["section_id"]))
    return ids


def classify_item(item, sections):
    current = item.get("applicability")
    if current in APPLICABILITY:
        return current
    audience = item.get("audience_section_ids")
    if isinstance(audience, list) and audience:
        if not sections:
            return "unknown"
        return "applicable" if sections & {str(value) for value in audience} else "not_applicable"
    if item.get("type") == "announcement_hidden_task":
        # An announcement only becomes a task when it names the student's section.
        return "unknown"
    return "applicable"


def classify(request):
    items = request.get("items")
    if not isinstance(items, list):
        items = []
    sections = enrolled_sections(request.get("canvas"))
    classified = []
    for item in items:
        if not isinstance(item, dict):
            continue
        copy = dict(item)
        copy["applicability"] = classify_item(item, sections)
        classified.append(copy)
    return {"items": classified}


def main():
    try:
        request = json.loads(sys.stdin.buffer.read().decode("utf-8"))
    except ValueError as error:
        sys.stderr.write("personal_context: request is not JSON: %s\n" % error)
        return 2
    if not isinstance(request, dict):
        sys.stderr.write("personal_context: request is not an object\n")
        return 2
    operation = request.get("operation")
    if operation != "classify":
        sys.stderr.write("personal_context: unsupported operation %r\n" % (operation,))
        return 2
    sys.stdout.write(json.dumps(classify(request), ensure_ascii=False, sort_keys=True))
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
