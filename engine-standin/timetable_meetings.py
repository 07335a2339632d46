"""Stand-in timetable reading for the personal-context module: positioned
text tokens of a timetable picture or PDF become weekly meeting records,
matched to the Canvas courses and sections the program sends along.

Two layouts are understood, which is all the stand-in needs to show the
program's import flow end to end:
  - a weekly grid: tokens tagged with a colour block ("cell") are one course
    block each, with the words its text runs on into past its right edge;
    the weekday is the header column nearest the block, the time is printed
    in the block or, failing that, read against the time axis (placed by
    the blocks that print their times, else by the "H:MM" labels outside
    every block). Every block goes to review, one whose words name no
    course too. Words in no block are gathered by column and nearness, so
    a block whose colour was not found still gives its course;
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
# The widest gap between two words of one line, as a fraction of the page.
WORD_SPACE = 0.02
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


def fitted_axis(points):
    """A straight line from heights to minutes through (y, minutes) points,
    least squares; None without two different heights."""
    if len({y for y, _ in points}) < 2:
        return None
    count = float(len(points))
    mean_y = sum(y for y, _ in points) / count
    mean_m = sum(m for _, m in points) / count
    slope = sum((y - mean_y) * (m - mean_m) for y, m in points) / sum((y - mean_y) ** 2 for y, _ in points)
    return lambda y: mean_m + slope * (y - mean_y)


def axis_time(y, axis):
    """The clock time at height y, rounded to five minutes."""
    if axis is None:
        return None
    minutes = int(round(axis(y) / 5.0) * 5)
    if minutes < 0 or minutes >= 24 * 60:
        return None
    return "%02d:%02d" % (minutes // 60, minutes % 60)


def minutes_of(text):
    return int(text[:2]) * 60 + int(text[3:])


def block_edges(tokens):
    first = tokens[0]
    return number(first, "cell_top"), number(first, "cell_bottom")


def same_line(a, b):
    return abs(number(a, "y") - number(b, "y")) <= max(number(a, "height"), number(b, "height")) / 2


def overflowing_block(item, blocks):
    """The block whose text runs on past its right edge into this word: a
    word that starts one word space after a block's word on its line."""
    nearest, gap = None, WORD_SPACE
    for cell, tokens in blocks.items():
        for token in tokens:
            after = (number(item, "x") - number(item, "width") / 2) - (number(token, "x") + number(token, "width") / 2)
            if same_line(item, token) and 0 <= after <= gap:
                nearest, gap = cell, after
    return nearest


def word_groups(items):
    """Words outside every block, gathered as a block would hold them: the
    same column, on lines no more than a line apart."""
    groups = []
    for item in sorted(items, key=lambda t: -number(t, "y")):
        for group in groups:
            last = group[-1]
            spacing = max(number(last, "height"), number(item, "height")) * 2.5
            if number(last, "y") - number(item, "y") <= spacing:
                group.append(item)
                break
        else:
            groups.append([item])
    return groups


def reading_order(tokens):
    return sorted(tokens, key=lambda t: (-round(number(t, "y"), 3), number(t, "x")))


def grid_page_meetings(items):
    # A coloured band that holds weekday names is the page's header row or
    # background, not a course block: its words count as if in no block.
    cells = {}
    for item in items:
        if isinstance(item.get("cell"), int):
            cells.setdefault(item["cell"], []).append(item)
    blocks = {cell: tokens for cell, tokens in cells.items()
              if not any(text_of(token).lower() in WEEKDAYS for token in tokens)}
    loose = [item for item in items if not (isinstance(item.get("cell"), int) and item["cell"] in blocks)]
    headers = [(number(item, "x"), WEEKDAYS.index(text_of(item).lower()) + 1)
               for item in loose if text_of(item).lower() in WEEKDAYS]
    labels = [(number(item, "y"), minutes_of(clock(text_of(item)))) for item in loose if clock(text_of(item))]
    words = []
    for item in loose:
        if text_of(item).lower() in WEEKDAYS or clock(text_of(item)):
            continue
        cell = overflowing_block(item, blocks)
        if cell is None:
            words.append(item)
        else:
            blocks[cell].append(item)

    def column_day(x):
        return min(headers, key=lambda header: abs(header[0] - x))[1] if headers else None

    drafts, printed_edges = [], []
    for cell in sorted(blocks):
        tokens = reading_order(blocks[cell])
        found = read_tokens([text_of(token) for token in tokens])
        found["day"] = column_day(number(tokens[0], "cell_x")) or found.get("day")
        if "times" in found:
            top, bottom = block_edges(tokens)
            printed_edges += [(top, minutes_of(found["times"][0])), (bottom, minutes_of(found["times"][1]))]
        drafts.append((found, tokens))
    # Blocks that print their times place the axis exactly; the axis labels
    # sit somewhere beside their hour line, so they are the fallback.
    axis = fitted_axis(printed_edges) or fitted_axis(labels)
    meetings = []
    for found, tokens in drafts:
        if "times" not in found:
            top, bottom = block_edges(tokens)
            start, end = axis_time(top, axis), axis_time(bottom, axis)
            if start and end:
                found["times"] = (start, end)
                found["visual"] = True
        meetings.append(found)
    # Words of a block the colour search did not find still name their
    # course; only their printed time can be read.
    columns = {}
    for item in words:
        columns.setdefault(column_day(number(item, "x")), []).append(item)
    for day in sorted(columns, key=lambda d: (d is None, d)):
        for group in word_groups(columns[day]):
            found = read_tokens([text_of(token) for token in reading_order(group)])
            if "code" in found:
                found["day"] = day or found.get("day")
                meetings.append(found)
    return meetings


def grid_meetings(lines):
    pages = {}
    for item in lines:
        pages.setdefault(int(number(item, "page")), []).append(item)
    drafts = []
    for page in sorted(pages):
        drafts += grid_page_meetings(pages[page])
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
    # A block whose words name no course still goes to review, with the
    # weekday and time it showed; the student fills in the course.
    code = found.get("code")
    record = {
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
    if code:
        record["source_course_code"] = code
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
