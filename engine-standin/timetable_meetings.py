"""Stand-in timetable reading for the personal-context module: positioned
text tokens of a timetable picture or PDF become weekly meeting records,
matched to the Canvas courses and sections the program sends along.

Two layouts are understood, which is all the stand-in needs to show the
program's import flow end to end:
  - a weekly grid: tokens tagged with a colour block ("cell") are one course
    block each; the weekday is the header column nearest the block, the time
    is printed in the block or, failing that, read against the time axis
    (the "H:MM" labels outside every block);
  - lines of text: each line holding a course code is one meeting, with its
    weekday name, "H:MM-H:MM" time, section and room on the same line.
"""

import re

WEEKDAYS = ("monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday")
COURSE_CODE = re.compile(r"^([A-Z]{2,4})(\d{3}[A-Z0-9]*)$")
SUBJECT = re.compile(r"^[A-Z]{2,4}$")
NUMBER = re.compile(r"^\d{3}[A-Z0-9]*$")
SECTION = re.compile(r"^(LEC|TUT|PRA|LAB|SEM)\d{4}$")
TIME = re.compile(r"^(\d{1,2}):(\d{2})$")
TIME_RANGE = re.compile(r"^(\d{1,2}:\d{2})[-–](\d{1,2}:\d{2})$")
ROOM_BUILDING = re.compile(r"^[A-Z]{2,3}$")
ROOM_NUMBER = re.compile(r"^\d{3,4}[A-Z]?$")
SECTION_TYPES = {"LEC": "lecture", "TUT": "tutorial", "PRA": "practical", "LAB": "lab", "SEM": "seminar"}
TYPE_WORDS = {"lecture": "lecture", "tutorial": "tutorial", "lab": "lab", "seminar": "seminar",
              "practical": "practical", "discussion": "discussion", "recitation": "recitation"}


def number(item, key):
    value = item.get(key)
    return float(value) if isinstance(value, (int, float)) and not isinstance(value, bool) else 0.0


def text_of(item):
    value = item.get("text")
    return value if isinstance(value, str) else ""


def clock(text):
    match = TIME.match(text)
    if not match or int(match.group(1)) > 23 or int(match.group(2)) > 59:
        return None
    return "%02d:%02d" % (int(match.group(1)), int(match.group(2)))


def read_tokens(texts):
    """What one block or line says: course code, section, type, times, room."""
    found = {}
    for index, text in enumerate(texts):
        following = texts[index + 1] if index + 1 < len(texts) else ""
        if "code" not in found:
            if COURSE_CODE.match(text):
                found["code"] = text
            elif SUBJECT.match(text) and NUMBER.match(following) and not SECTION.match(text + following):
                found["code"] = text + " " + following
        if SECTION.match(text) and "section" not in found:
            found["section"] = text
        if text.lower() in TYPE_WORDS and "type" not in found:
            found["type"] = TYPE_WORDS[text.lower()]
        if text.lower() in WEEKDAYS and "day" not in found:
            found["day"] = WEEKDAYS.index(text.lower()) + 1
        span = TIME_RANGE.match(text)
        if span and clock(span.group(1)) and clock(span.group(2)):
            found.setdefault("times", (clock(span.group(1)), clock(span.group(2))))
        if text.upper() == "TBA":
            found.setdefault("room", "TBA")
        if ROOM_BUILDING.match(text) and ROOM_NUMBER.match(following) and "room" not in found:
            code = found.get("code", "")
            if code != text + " " + following:
                found["room"] = text + " " + following
    if "times" not in found:
        clocks = [clock(text) for text in texts if clock(text)]
        if len(clocks) >= 2:
            found["times"] = (clocks[0], clocks[1])
    if "type" not in found and "section" in found:
        found["type"] = SECTION_TYPES[found["section"][:3]]
    return found


def axis_time(y, axis):
    """The clock time at height y from the time axis labels (y, minutes)."""
    if len(axis) < 2:
        return None
    axis = sorted(axis, reverse=True)  # top of the page first: earliest time
    (y0, m0), (y1, m1) = axis[0], axis[-1]
    if y0 == y1:
        return None
    minutes = m0 + (y0 - y) * (m1 - m0) / (y0 - y1)
    minutes = int(round(minutes / 5.0) * 5)
    if minutes < 0 or minutes >= 24 * 60:
        return None
    return "%02d:%02d" % (minutes // 60, minutes % 60)


def grid_meetings(lines):
    pages = {}
    for item in lines:
        pages.setdefault(int(number(item, "page")), []).append(item)
    drafts = []
    for page in sorted(pages):
        items = pages[page]
        headers = [(number(item, "x"), WEEKDAYS.index(text_of(item).lower()) + 1)
                   for item in items if text_of(item).lower() in WEEKDAYS and "cell" not in item]
        axis = [(number(item, "y"), int(clock(text_of(item))[:2]) * 60 + int(clock(text_of(item))[3:]))
                for item in items if "cell" not in item and clock(text_of(item))]
        blocks = {}
        for item in items:
            if isinstance(item.get("cell"), int):
                blocks.setdefault(item["cell"], []).append(item)
        for cell in sorted(blocks):
            tokens = sorted(blocks[cell], key=lambda t: (-round(number(t, "y"), 3), number(t, "x")))
            found = read_tokens([text_of(token) for token in tokens])
            if "code" not in found:
                continue
            first = tokens[0]
            if headers:
                found["day"] = min(headers, key=lambda header: abs(header[0] - number(first, "cell_x")))[1]
            if "times" not in found:
                start = axis_time(number(first, "cell_top"), axis)
                end = axis_time(number(first, "cell_bottom"), axis)
                if start and end:
                    found["times"] = (start, end)
                    found["visual"] = True
            drafts.append(found)
    return drafts


def line_meetings(lines):
    rows = []
    for item in lines:
        key = (int(number(item, "page")), round(number(item, "y"), 2))
        for row in rows:
            if row[0][0] == key[0] and abs(row[0][1] - key[1]) <= 0.01:
                row[1].append(item)
                break
        else:
            rows.append((key, [item]))
    rows.sort(key=lambda row: (row[0][0], -row[0][1]))
    drafts = []
    for _, items in rows:
        items.sort(key=lambda item: number(item, "x"))
        found = read_tokens([text_of(item) for item in items])
        if "code" in found:
            drafts.append(found)
    return drafts


def normalised(code):
    return re.sub(r"\s+", "", code or "").upper()


def canvas_sections_of(canvas, course_id):
    sections = canvas.get("sections") if isinstance(canvas, dict) else None
    names = []
    for section in sections if isinstance(sections, list) else []:
        if isinstance(section, dict) and section.get("course_id") == course_id and isinstance(section.get("name"), str):
            names.append(section["name"])
    return names


def meeting_record(found, courses, canvas):
    code = found["code"]
    record = {
        "source_course_code": code,
        "course_code": code,
        "course_id": None,
        "meeting_type": found.get("type"),
        "section": found.get("section"),
        "day_of_week": found.get("day"),
        "start_time": found.get("times", (None, None))[0],
        "end_time": found.get("times", (None, None))[1],
        "date_range": {"start": None, "end": None},
        "time_conflict": False,
    }
    if found.get("visual"):
        record["time_source"] = "visual_time_axis"
    if found.get("section"):
        record["raw_section_text"] = found["section"]
    room = found.get("room")
    if room == "TBA":
        record.update({"location": None, "location_status": "tba", "original_schedule_location": "TBA"})
    elif room:
        record.update({"location": room, "location_status": "known", "original_schedule_location": room})
    else:
        record.update({"location": None, "location_status": "unknown"})
    for course in courses if isinstance(courses, list) else []:
        if not isinstance(course, dict):
            continue
        if normalised(course.get("course_code")) and normalised(course.get("course_code")) == normalised(code):
            course_id = course.get("canvas_course_id")
            name = course.get("name") if isinstance(course.get("name"), str) else ""
            record.update({"course_id": course_id, "canvas_course_id": course_id,
                           "course_code": course.get("course_code"), "course_name": name,
                           "canvas_course_name": name})
            match_sections(record, canvas_sections_of(canvas, course_id))
            break
    return record


def match_sections(record, sections):
    record["canvas_sections"] = sections
    section = record.get("section")
    if not section:
        return
    same_kind = [name for name in sections if name[:3] == section[:3]]
    if not same_kind:
        record["canvas_section_match"] = "unverified"
    elif section not in same_kind:
        record["section_conflict"] = True


def mark_time_conflicts(records):
    def minutes(text):
        return int(text[:2]) * 60 + int(text[3:]) if isinstance(text, str) and len(text) == 5 else None
    for first in records:
        for second in records:
            if first is second or first.get("day_of_week") is None or first.get("day_of_week") != second.get("day_of_week"):
                continue
            a, b = minutes(first.get("start_time")), minutes(first.get("end_time"))
            c, d = minutes(second.get("start_time")), minutes(second.get("end_time"))
            if None not in (a, b, c, d) and a < d and c < b:
                first["time_conflict"] = True


def parse(lines, courses, canvas):
    tokens = [item for item in lines if isinstance(item, dict)] if isinstance(lines, list) else []
    gridded = any(isinstance(item.get("cell"), int) for item in tokens)
    found = grid_meetings(tokens) if gridded else line_meetings(tokens)
    records = [meeting_record(entry, courses, canvas) for entry in found]
    mark_time_conflicts(records)
    return records
