"""A synthetic semester at a demo school, dated relative to a given today.

Everything here is a pure function of (today, time zone, options): the same
date always gives the same courses, tasks, assessments, grades and events,
so tests can rely on the content, and the demo always has something overdue,
something due today, work for this week and next, and finished work.

The shapes of the documents are the ones the program reads; keys are kept
exactly as the program looks them up.
"""

import datetime
import hashlib
import random
import uuid

import course_intelligence
from standin_project import happened_by

# The demo school's Canvas, named once for every document that links to it.
CANVAS_HOST = course_intelligence.CANVAS_HOST
OWNER = "standin-demo-student"
OVERLAY_VERSION = "standin-overlay-1"

PLATFORM_NAMES = {"gradescope": "Gradescope", "webwork": "WeBWorK", "mathmatize": "Mathmatize"}
# The platform as the engine's documents name it ("source_platform" of tasks
# and connections, "source" of coverage rows): the names the program's
# platform rules select by, never a lower-case key of our own.
PLATFORM_KEYS = {"gradescope": "Gradescope", "webwork": "WeBWorK", "mathmatize": "Mathmatize"}
PLATFORM_IDS = {name: key for key, name in PLATFORM_KEYS.items()}
PLATFORM_HOSTS = {
    "gradescope": "www.gradescope.com",
    "webwork": "webwork.demo-university.example",
    "mathmatize": "www.mathmatize.com",
}


class Course:
    def __init__(self, code, canvas_id, zh, en, platform, meetings, topics, exams):
        self.code = code
        self.canvas_id = canvas_id
        self.zh = zh
        self.en = en
        self.platform = platform
        # (ISO weekday, start, end, meeting type, section, room)
        self.meetings = meetings
        self.topics = topics
        # (offset in days, start hour, minutes long, kind, title, room); a
        # start hour of None means the date is announced but not the time.
        self.exams = exams

    @property
    def name(self):
        return "%s: %s %s" % (self.code, self.zh, self.en)


DEMO_COURSES = [
    Course("MATH 221", 41021, "多变量微积分", "Multivariable Calculus", "webwork",
           [(1, "10:00", "11:00", "lecture", "LEC0101", "BA 1130"),
            (3, "10:00", "11:00", "lecture", "LEC0101", "BA 1130"),
            (5, "10:00", "11:00", "lecture", "LEC0101", "BA 1130"),
            (4, "15:00", "16:00", "tutorial", "TUT0104", "SS 2105")],
           ["偏导数 Partial Derivatives", "梯度与方向导数 Gradients", "拉格朗日乘数 Lagrange Multipliers",
            "二重积分 Double Integrals", "曲线积分 Line Integrals", "格林定理 Green's Theorem"],
           [(2, 14, 30, "quiz", "Quiz 4 随堂测验 4", "BA 1130"),
            (9, 18, 120, "midterm", "Midterm 2 期中考试 2", "EX 100"),
            (45, None, 150, "final", "Final Exam 期末考试", "")]),
    Course("CSC 209", 41377, "系统编程", "Software Tools and Systems Programming", "gradescope",
           [(2, "13:00", "15:00", "lecture", "LEC0201", "MP 203"),
            (4, "11:00", "12:00", "lab", "PRA0103", "BA 2210")],
           ["Shell 脚本 Shell Scripting", "C 语言指针 Pointers in C", "内存管理 Memory Management",
            "进程与信号 Processes and Signals", "管道 Pipes", "套接字 Sockets"],
           [(4, 18, 110, "midterm", "Midterm 期中考试", "EX 200"),
            (52, None, 180, "final", "Final Exam 期末考试", "")]),
    Course("STA 247", 41502, "概率论", "Probability with Computer Applications", "mathmatize",
           [(1, "14:00", "15:30", "lecture", "LEC0101", "SS 1069"),
            (3, "14:00", "15:30", "lecture", "LEC0101", "SS 1069")],
           ["条件概率 Conditional Probability", "离散随机变量 Discrete Random Variables",
            "期望与方差 Expectation and Variance", "连续分布 Continuous Distributions",
            "联合分布 Joint Distributions", "中心极限定理 Central Limit Theorem"],
           [(-5, 19, 110, "midterm", "Term Test 1 学期测验 1", "EX 310"),
            (16, 19, 110, "midterm", "Term Test 2 学期测验 2", "EX 310")]),
    Course("ECO 101", 40988, "微观经济学原理", "Principles of Microeconomics", None,
           [(2, "09:00", "11:00", "lecture", "LEC5101", "MS 2158"),
            (5, "12:00", "13:00", "tutorial", "TUT0301", "UC 161")],
           ["供给与需求 Supply and Demand", "弹性 Elasticity", "消费者选择 Consumer Choice",
            "生产成本 Costs of Production", "完全竞争 Perfect Competition", "垄断 Monopoly"],
           [(1, 12, 30, "quiz", "Tutorial Quiz 3 辅导课测验 3", "UC 161"),
            (11, 17, 120, "midterm", "Midterm 期中考试", "EX 100")]),
    Course("ENG 140", 41219, "学术写作", "Academic Writing", None,
           [(2, "16:00", "18:00", "seminar", "LEC0101", "UC 52")],
           ["论点构建 Building an Argument", "文献综述 Literature Review", "引用规范 Citation Practice",
            "段落结构 Paragraph Structure", "修改与反馈 Revision and Feedback", "研究方法 Research Methods"],
           [(6, 16, 90, "in_class_writing", "In-class Writing 课堂写作", "UC 52")]),
    Course("CHM 135", 41644, "普通化学", "Chemistry: Physical Principles", None,
           [(1, "12:00", "13:00", "lecture", "LEC0301", "MC 102"),
            (3, "12:00", "13:00", "lecture", "LEC0301", "MC 102"),
            (5, "09:00", "12:00", "lab", "PRA0112", "LM 001")],
           ["化学计量 Stoichiometry", "气体定律 Gas Laws", "热化学 Thermochemistry",
            "原子结构 Atomic Structure", "化学键 Chemical Bonding", "化学平衡 Chemical Equilibrium"],
           [(0, 13, 30, "quiz", "Lab Quiz 实验测验", "LM 001"),
            (18, 19, 120, "midterm", "Midterm 期中考试", "EX 300")]),
]

# The relative plan of one course: (offset in days, kind). Each course
# shifts it a little so deadlines do not all fall on the same days.
TASK_PLAN = [
    (-13, "homework"), (-9, "reading"), (-6, "homework"), (-4, "quiz"), (-2, "homework"),
    (1, "preparation"), (3, "homework"), (5, "reading"), (8, "homework"), (10, "quiz"),
    (12, "preparation"), (17, "homework"), (24, "project"),
]
# Older, finished work that only the task history still lists.
HISTORY_PLAN = [(-48, "homework"), (-41, "quiz"), (-34, "homework"), (-27, "project"), (-20, "homework")]

# Per course index: what makes the demo look alive around today.
DUE_TODAY = {0: ("homework", 23, 59), 1: ("homework", 17, 0), 3: ("discussion", 21, 0), 5: ("reading", 20, 0)}
MISSING = {(2, -2)}            # an overdue, unsubmitted homework
UNREAD = {(4, -9)}             # an overdue reading never marked done
SUBMITTED_EARLY = {(4, 3)}     # finished ahead of its due date

CATEGORY = {
    "homework": ("作业 Homework", 30), "quiz": ("测验 Quizzes", 15), "project": ("项目 Projects", 25),
    "discussion": ("讨论 Participation", 5),
}


def stable_int(*parts, digits=6):
    text = "|".join(str(part) for part in parts)
    value = int(hashlib.sha256(text.encode("utf-8")).hexdigest()[:12], 16)
    return 10 ** (digits - 1) + value % (9 * 10 ** (digits - 1))


def is_graded(task):
    """A graded task carries the marker "graded" or the engine's own grading
    significance record."""
    significance = task.get("grading_significance")
    return significance == "graded" or isinstance(significance, dict)


def fingerprint(*parts):
    return hashlib.sha256("|".join(str(part) for part in parts).encode("utf-8")).hexdigest()[:24]


def meeting_uuid(*parts):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "fernwhistle-demo:" + "|".join(str(p) for p in parts))).upper()


def iso_utc(moment):
    return moment.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def iso_local(moment):
    return moment.isoformat(timespec="seconds")


def day_key(day):
    return day.isoformat()


def monday_of(day):
    return day - datetime.timedelta(days=day.isoweekday() - 1)


# The course whose lectures carry class requirements in the demo.
LECTURE_QUIZ_COURSE = "MATH 221"


def mark_time_conflicts(meetings):
    """Marks the meetings that overlap another on the same weekday."""
    def minutes(text):
        hour, minute = (int(piece) for piece in text.split(":"))
        return hour * 60 + minute
    for meeting in meetings:
        start, end = minutes(meeting["start_time"]), minutes(meeting["end_time"])
        meeting["time_conflict"] = any(
            other is not meeting and other["day_of_week"] == meeting["day_of_week"]
            and minutes(other["start_time"]) < end and start < minutes(other["end_time"])
            for other in meetings)


def heavy_courses():
    """About forty courses for the load benchmark, built from the demo set."""
    departments = ["MATH", "CSC", "STA", "ECO", "ENG", "CHM", "PHY", "BIO", "PSY", "HIS"]
    courses = []
    for index in range(40):
        base = DEMO_COURSES[index % len(DEMO_COURSES)]
        code = "%s %d" % (departments[index % len(departments)], 100 + index * 7)
        courses.append(Course(code, 50000 + index * 13, base.zh, base.en,
                              base.platform, base.meetings, base.topics, base.exams))
    return courses


def heavy_plan():
    kinds = ["homework", "reading", "quiz", "preparation", "homework", "discussion"]
    return [(offset, kinds[(offset + 60) % len(kinds)]) for offset in range(-60, 61, 2)]


class Semester:
    """Builds every document of one sync for one date."""

    def __init__(self, today, tz, now, heavy=False, schedule=None):
        self.today = today
        self.tz = tz
        self.now = now
        # Content depends on the date alone: comparisons with "now" inside
        # the semester use noon of today, while the sync's own timestamps
        # (generation, freshness) use the real time.
        self.reference = datetime.datetime.combine(today, datetime.time(12, 0), tzinfo=tz)
        self.heavy = heavy
        self.courses = heavy_courses() if heavy else DEMO_COURSES
        self.plan = heavy_plan() if heavy else TASK_PLAN
        self.schedule = schedule if isinstance(schedule, dict) else {}
        self.term_start = monday_of(today) - datetime.timedelta(days=42)
        self.term_end = monday_of(today) + datetime.timedelta(days=74)
        self.rng = random.Random(fingerprint("semester", today.isoformat(), heavy))
        self.tasks = []            # current action items
        self.history_only = []     # older finished tasks
        self.assessments = []

    # -- time helpers -------------------------------------------------

    def at(self, offset_days, hour, minute=0):
        day = self.today + datetime.timedelta(days=offset_days)
        return datetime.datetime.combine(day, datetime.time(hour, minute), tzinfo=self.tz)

    def happened(self, moment):
        """An event or a submission: never after the sync's own time."""
        return happened_by(moment, self.today, self.tz, self.now)

    def canvas_url(self, course, path):
        return "https://%s/courses/%d/%s" % (CANVAS_HOST, course.canvas_id, path)

    # -- meetings and sessions ----------------------------------------

    def meeting_records(self, course):
        records = []
        for weekday, start, end, kind, section, room in course.meetings:
            records.append({
                "id": meeting_uuid(course.code, weekday, start, kind),
                "course_id": course.canvas_id,
                "canvas_course_id": course.canvas_id,
                "course_code": course.code,
                "course_name": course.name,
                "canvas_course_name": course.name,
                "meeting_type": kind,
                "section": section,
                "canvas_sections": [section],
                "day_of_week": weekday,
                "start_time": start,
                "end_time": end,
                "date_range": {"start": day_key(self.term_start), "end": day_key(self.term_end)},
                "location": room,
                "location_status": "known",
                "location_source": "canvas_personal_group",
                "resolved_location": room,
                "original_schedule_location": room,
                "time_conflict": False,
                "confirmed_by_user": True,
            })
        return records

    def demo_timetable(self):
        confirmed = datetime.datetime.combine(monday_of(self.today) - datetime.timedelta(days=7),
                                              datetime.time(9, 0), tzinfo=self.tz)
        meetings = [record for course in self.courses for record in self.meeting_records(course)]
        mark_time_conflicts(meetings)
        return {
            "confirmed_by_user": True,
            "confirmed_at": iso_utc(confirmed),
            "meetings": meetings,
            "source_metadata": {"filename": "demo-timetable.pdf", "method": "local_pdfkit_vision",
                                "imported_at": iso_utc(confirmed)},
        }

    def next_meeting(self, course, offset):
        """The first meeting of the course on or after today + offset."""
        for step in range(0, 8):
            day = self.today + datetime.timedelta(days=offset + step)
            for weekday, start, end, kind, section, room in course.meetings:
                if day.isoweekday() == weekday:
                    hour, minute = (int(piece) for piece in start.split(":"))
                    return day, datetime.datetime.combine(day, datetime.time(hour, minute), tzinfo=self.tz), \
                        meeting_uuid(course.code, weekday, start, kind)
        day = self.today + datetime.timedelta(days=offset)
        return day, datetime.datetime.combine(day, datetime.time(9, 0), tzinfo=self.tz), ""

    # -- tasks ----------------------------------------------------------

    def make_task(self, index, course, offset, kind, number, plan_offset=None, due_time=None):
        rng = random.Random(fingerprint(course.code, offset, kind, self.today.isoformat()))
        topic = course.topics[number % len(course.topics)]
        platform = course.platform if kind == "homework" else None
        hour, minute = due_time or {"homework": (23, 59), "quiz": (22, 0), "reading": (9, 0), "project": (23, 59),
                                    "discussion": (21, 0)}.get(kind, (23, 59))
        due = self.at(offset, hour, minute)
        task = {
            "course_code": course.code,
            "course_name": course.name,
            "canvas_course_id": course.canvas_id,
            "course_id": course.canvas_id,
            "applicability": "applicable",
            "manual_completion_allowed": True,
            "task_actionable": True,
            "deadline_type": "hard",
            "source": "canvas",
            "source_platform": "canvas",
        }
        if kind == "preparation":
            day, start, meeting_id = self.next_meeting(course, offset)
            due = start
            task.update({
                "type": "preparation",
                "title": "课前准备 Class preparation: %s" % topic,
                "required": True,
                "session_date": day_key(day),
                "session_id": "%s:%s" % (meeting_id, day_key(day)) if meeting_id else "",
                "due_before_session": iso_utc(start),
                "grading_significance": "ungraded",
            })
            item_id = stable_int(course.canvas_id, "prep", day_key(day))
            task["canvas_assignment_id"] = item_id
            task["canvas_url"] = self.canvas_url(course, "pages/prep-%d" % item_id)
        elif kind == "reading":
            item_id = stable_int(course.canvas_id, "reading", day_key(due.date()))
            task.update({
                "type": "reading",
                "title": "阅读 Reading: %s" % topic,
                "deadline_type": "recommended",
                # A recommended reading belongs to the day it is planned for.
                "scheduled_date": day_key(due.date()),
                "canvas_assignment_id": item_id,
                "canvas_url": self.canvas_url(course, "pages/reading-%d" % item_id),
                "grading_significance": "ungraded",
            })
        elif kind == "quiz":
            item_id = stable_int(course.canvas_id, "quiz", day_key(due.date()))
            task.update({
                "type": "quiz",
                "title": "Quiz %d 小测验 %d: %s" % (number, number, topic),
                "canvas_quiz_id": item_id,
                "canvas_url": self.canvas_url(course, "quizzes/%d" % item_id),
                "points_possible": 5,
                # The engine's own record: the syllabus says quizzes count,
                # but not yet how much, so the item stays unclassified.
                "grading_significance": {
                    "summary": "计分 · 评分结构待确认",
                    "points_possible": 5,
                    "provenance": {"syllabus": {
                        "evidence": "Quizzes count toward the course grade.",
                        "source_url": self.canvas_url(course, "assignments/syllabus"),
                        "source_title": "课程大纲 Syllabus",
                    }},
                    "mapping_evidence": [{
                        "label": "Canvas 测验 Canvas quiz",
                        "source_url": self.canvas_url(course, "quizzes/%d" % item_id),
                    }],
                    "mapping_state": "GRADING_MAPPING_UNRESOLVED",
                },
            })
        elif kind == "discussion":
            item_id = stable_int(course.canvas_id, "discussion", day_key(due.date()))
            task.update({
                "type": "discussion",
                "title": "讨论帖 Discussion post: %s" % topic,
                "canvas_assignment_id": item_id,
                "canvas_url": self.canvas_url(course, "discussion_topics/%d" % item_id),
                "points_possible": 2,
                "grading_significance": "graded",
            })
        else:
            item_id = stable_int(course.canvas_id, kind, day_key(due.date()))
            if kind == "project":
                title = "Project %d 课程项目 %d: %s" % (number, number, topic)
                points = 100
            elif platform:
                title = "%s %s %d: %s" % (PLATFORM_NAMES[platform],
                                          {"webwork": "Set", "gradescope": "Lab", "mathmatize": "Practice"}[platform],
                                          number, topic)
                points = 10
            else:
                title = "Homework %d 作业 %d: %s" % (number, number, topic)
                points = rng.choice([10, 15, 20])
            task.update({
                "type": "assignment",
                "title": title,
                "canvas_assignment_id": item_id,
                "canvas_url": self.canvas_url(course, "assignments/%d" % item_id),
                "points_possible": points,
                "grading_significance": "graded",
            })
            if platform:
                task.update({
                    "source_platform": PLATFORM_KEYS[platform],
                    "source": PLATFORM_KEYS[platform],
                    "external_task_id": "%s-%d" % (platform, item_id),
                    "external_verification_required": True,
                    "source_url": "https://%s/courses/%d/tasks/%d" % (PLATFORM_HOSTS[platform], course.canvas_id, item_id),
                    "external_task_status": "not_open" if offset > 7 else "open",
                })
                if offset > 7:
                    task["external_open_at"] = iso_utc(self.at(offset - 7, 9, 0))
        task["due_at_utc"] = iso_utc(due)
        task["due_date_local"] = day_key(due.date())
        identity = "%d:%d" % (course.canvas_id, item_id)
        task["completion_identity"] = identity
        task["completion_source_fingerprint"] = fingerprint(identity, task["due_at_utc"], task["title"])
        self.apply_state((index, offset if plan_offset is None else plan_offset), offset, kind, task, due, rng)
        return task

    def apply_state(self, plan_key, offset, kind, task, due, rng):
        """Past work is finished, future work open, except for the few
        planned exceptions that keep the demo interesting."""
        graded = is_graded(task)
        finished = offset < 0 or plan_key in SUBMITTED_EARLY
        if plan_key in MISSING:
            task["canvas_submission"] = {"canvas_status": "missing", "submitted_at": ""}
            task["grade_status"] = "missing"
            return
        if plan_key in UNREAD or not finished:
            task["canvas_submission"] = {"canvas_status": "unsubmitted", "submitted_at": ""}
            task["grade_status"] = "not_graded"
            return
        submitted = self.happened(due - datetime.timedelta(hours=rng.randint(2, 40)))
        task["canvas_submission"] = {"canvas_status": "submitted", "submitted_at": iso_utc(submitted)}
        if task.get("source_platform") in PLATFORM_IDS:
            task["completion_state"] = "verified_submitted"
            task["completion_verification"] = {
                "source": PLATFORM_NAMES[PLATFORM_IDS[task["source_platform"]]],
                "observed_at": iso_utc(self.happened(submitted + datetime.timedelta(minutes=5))),
                "submitted_at": iso_utc(submitted),
                "source_url": task.get("source_url", ""),
                "source_receipt_sha256": hashlib.sha256(task["completion_identity"].encode()).hexdigest(),
                "display_only": True,
            }
        if kind in ("reading", "preparation"):
            task["completion_state"] = "verified_completed"
        if graded and offset < -3:
            points = task.get("points_possible", 10)
            task["score"] = round(points * rng.uniform(0.68, 1.0) * 2) / 2
            task["grade_status"] = "graded"
        else:
            task["grade_status"] = "submitted" if graded else "not_graded"

    def special_tasks(self, index, course):
        """An unverified calendar event and a task found in an announcement."""
        tasks = []
        if index == 0:
            start = self.at(2, 17, 0)
            tasks.append({
                "type": "calendar_event",
                "title": "期中复习课 Midterm review session",
                "course_code": course.code,
                "course_name": course.name,
                "canvas_course_id": course.canvas_id,
                "course_id": course.canvas_id,
                "start_at": iso_utc(start),
                "end_at": iso_utc(start + datetime.timedelta(hours=1, minutes=30)),
                "due_at_utc": iso_utc(start),
                "task_actionable": False,
                "applicability": "applicable",
                "canvas_url": self.canvas_url(course, "calendar_events/%d" % stable_int(course.code, "review")),
                "completion_identity": "%d:review-%s" % (course.canvas_id, day_key(start.date())),
                "source": "canvas",
            })
        if index == 4:
            due = self.at(4, 16, 0)
            identity = "%d:announcement-%s" % (course.canvas_id, day_key(due.date()))
            tasks.append({
                "type": "announcement_hidden_task",
                "title": "带打印的论文初稿上课 Bring a printed essay draft",
                "course_code": course.code,
                "course_name": course.name,
                "canvas_course_id": course.canvas_id,
                "course_id": course.canvas_id,
                "canvas_announcement_id": stable_int(course.code, "announcement", day_key(due.date())),
                "due_at_utc": iso_utc(due),
                "due_date_local": day_key(due.date()),
                "applicability": "applicable",
                "announcement_urgency": "as_soon_as_possible",
                "manual_completion_allowed": True,
                "task_actionable": True,
                "canvas_url": self.canvas_url(course, "announcements"),
                "completion_identity": identity,
                "completion_source_fingerprint": fingerprint(identity, iso_utc(due)),
                "canvas_submission": {"canvas_status": "unsubmitted", "submitted_at": ""},
                "source": "canvas",
            })
        if index == 1:
            # Work set for one practical section: the engine leaves the
            # applicability to the personal-context module, which keeps the
            # student's own section and drops the other one.
            own = sorted({meeting[4] for meeting in course.meetings})[-1]
            other = own[:-1] + ("8" if own.endswith("9") else "9")
            due = self.at(3, 23, 59)
            for section in (own, other):
                identity = "%d:section-%s-%s" % (course.canvas_id, section, day_key(due.date()))
                tasks.append({
                    "type": "assignment",
                    "title": "分组实践练习 %s Practical exercise" % section,
                    "course_code": course.code,
                    "course_name": course.name,
                    "canvas_course_id": course.canvas_id,
                    "course_id": course.canvas_id,
                    "canvas_assignment_id": stable_int(course.code, "section-exercise", section),
                    "audience_section_ids": [stable_int(course.canvas_id, section, digits=5)],
                    "due_at_utc": iso_utc(due),
                    "due_date_local": day_key(due.date()),
                    "deadline_type": "hard",
                    "manual_completion_allowed": True,
                    "task_actionable": True,
                    "canvas_url": self.canvas_url(course, "assignments/%d" % stable_int(course.code, "section-exercise", section)),
                    "completion_identity": identity,
                    "completion_source_fingerprint": fingerprint(identity, iso_utc(due)),
                    "canvas_submission": {"canvas_status": "unsubmitted", "submitted_at": ""},
                    "source": "canvas",
                })
        return tasks

    def build_tasks(self):
        for index, course in enumerate(self.courses):
            # Shift each course's plan by a day either way, never onto today
            # (today's work is planned explicitly).
            shift = 0 if self.heavy else index % 3 - 1
            entries = [] if self.heavy else [(offset, kind, offset, True, None) for offset, kind in HISTORY_PLAN]
            for offset, kind in self.plan:
                shifted = offset + shift if offset + shift != 0 else offset
                entries.append((shifted, kind, offset, False, None))
            # The heavy plan already has work due every other day.
            special = None if self.heavy else DUE_TODAY.get(index)
            if special:
                entries.append((0, special[0], 0, False, special[1:]))
            # Number homework, quizzes, ... in date order, as a course would.
            entries.sort(key=lambda entry: entry[0])
            counters = {}
            for shifted, kind, offset, history_only, due_time in entries:
                counters[kind] = counters.get(kind, 0) + 1
                task = self.make_task(index, course, shifted, kind, counters[kind],
                                      plan_offset=offset, due_time=due_time)
                (self.history_only if history_only else self.tasks).append(task)
            self.tasks.extend(self.special_tasks(index, course))

    # -- assessments ------------------------------------------------------

    def build_assessments(self):
        for index, course in enumerate(self.courses):
            for number, (offset, hour, minutes, kind, title, room) in enumerate(course.exams, start=1):
                day = self.today + datetime.timedelta(days=offset)
                assessment = {
                    "id": "%d-%s-%d" % (course.canvas_id, kind, number),
                    "title": title,
                    "course_code": course.code,
                    "course_id": course.canvas_id,
                    "kind": kind,
                    "status": "scheduled",
                    "applicability": "applicable",
                    "source": "syllabus",
                    "source_url": self.canvas_url(course, "assignments/syllabus"),
                    "location": room,
                }
                if hour is None:
                    assessment["assessment_date"] = day_key(day)
                else:
                    start = self.at(offset, hour, 0)
                    assessment["start_at"] = iso_utc(start)
                    assessment["end_at"] = iso_utc(start + datetime.timedelta(minutes=minutes))
                self.assessments.append(assessment)
            if index == 3 and not self.heavy:
                start = self.at(3, 9, 0)
                self.assessments.append({
                    "id": "%d-quiz-cancelled" % course.canvas_id,
                    "title": "Pop Quiz 随堂小测（已取消）",
                    "course_code": course.code,
                    "course_id": course.canvas_id,
                    "kind": "quiz",
                    "status": "cancelled",
                    "applicability": "applicable",
                    "start_at": iso_utc(start),
                    "end_at": iso_utc(start + datetime.timedelta(minutes=20)),
                    "source": "announcement",
                })

    # -- sessions ---------------------------------------------------------

    def session_record(self, meeting, day, cancelled):
        start_text, end_text = meeting.get("start_time"), meeting.get("end_time")
        try:
            start_hour, start_minute = (int(piece) for piece in str(start_text).split(":"))
            end_hour, end_minute = (int(piece) for piece in str(end_text).split(":"))
            start = datetime.datetime.combine(day, datetime.time(start_hour, start_minute), tzinfo=self.tz)
            end = datetime.datetime.combine(day, datetime.time(end_hour, end_minute), tzinfo=self.tz)
        except (TypeError, ValueError):
            return None
        session_id = "%s:%s" % (meeting.get("id", ""), day_key(day))
        course_id = meeting.get("course_id") if isinstance(meeting.get("course_id"), int) else meeting.get("canvas_course_id")
        record = {
            "session_id": session_id,
            "course_id": course_id,
            "course_code": meeting.get("course_code", ""),
            "course_name": meeting.get("course_name", ""),
            "section": meeting.get("section", ""),
            "date": day_key(day),
            "start_at": iso_utc(start),
            "end_at": iso_utc(end),
            "meeting_type": meeting.get("meeting_type", "other"),
            "location": meeting.get("location") or "",
            "location_status": "known" if meeting.get("location") else "tba",
            "schedule_snapshot": meeting,
            "status": "cancelled" if cancelled else "scheduled",
            "pre_class_items": [],
            "in_class_items": [],
            "changes": [{"kind": "cancelled", "detail_zh": "本次课程取消"}] if cancelled else [],
        }
        if not cancelled and meeting.get("course_code") == LECTURE_QUIZ_COURSE and meeting.get("meeting_type") == "lecture":
            self.add_lecture_requirements(record, meeting, day)
        if not cancelled:
            for task in self.tasks:
                if task.get("session_id") == session_id:
                    record["pre_class_items"].append({
                        "id": task["completion_identity"],
                        "type": "reading",
                        "action_title": task["title"],
                        "action_detail": "上课前完成 Finish before class",
                        "due_before_session": True,
                        "confidence": "high",
                        "required": "required",
                        "source_url": task.get("canvas_url", ""),
                    })
        return record

    def add_lecture_requirements(self, record, meeting, day):
        """The lectures of one course carry what its syllabus says of every
        lecture: a short quiz in class and a calculator to bring."""
        course = next((c for c in self.courses if c.code == meeting.get("course_code")), None)
        if course is None:
            return
        syllabus = self.canvas_url(course, "assignments/syllabus")
        key = "%s:%s" % (course.canvas_id, day_key(day))
        record["in_class_items"].append({
            "id": "lecture-quiz:" + key,
            "intelligence_type": "specific_event",
            "type": "quiz",
            "action_title": "课堂小测 Lecture quiz",
            "action_detail": "每节 Lecture 开始时的小测 A short quiz at the start of each lecture",
            "description": "Each lecture begins with a short quiz on the previous lecture.",
            "confidence": "high",
            "required": "required",
            "source_url": syllabus,
        })
        record["equipment"] = [{
            "id": "calculator:" + key,
            "type": "equipment",
            "action_title": "带计算器 Bring a calculator",
            "description": "Bring a non-programmable calculator to every lecture.",
            "confidence": "high",
            "specific": False,
            "required": "required",
            "source_url": syllabus,
        }]
        record["source_references"] = [{"title": "课程大纲 Syllabus", "url": syllabus}]

    def meeting_sessions(self, meetings, first_day, last_day):
        sessions = []
        day = first_day
        cancelled_done = False
        while day <= last_day:
            for meeting in meetings:
                if not isinstance(meeting, dict) or meeting.get("confirmed_by_user") is not True:
                    continue
                if meeting.get("day_of_week") != day.isoweekday():
                    continue
                span = meeting.get("date_range") if isinstance(meeting.get("date_range"), dict) else {}
                if span.get("start") and day_key(day) < span["start"]:
                    continue
                if span.get("end") and day_key(day) > span["end"]:
                    continue
                # One tutorial next week is cancelled, so the demo shows one.
                cancel = (not cancelled_done and meeting.get("meeting_type") == "tutorial"
                          and day > self.today + datetime.timedelta(days=6))
                record = self.session_record(meeting, day, cancel)
                if record is not None:
                    cancelled_done = cancelled_done or cancel
                    sessions.append(record)
            day += datetime.timedelta(days=1)
        return sessions

    def class_sessions(self):
        """The class-session document. Dated sessions exist only for a
        confirmed personal timetable, and name its confirmation time."""
        meetings = self.schedule.get("meetings") if isinstance(self.schedule.get("meetings"), list) else []
        if self.schedule.get("confirmed_by_user") is not True or not meetings:
            return {"available": False, "sessions": [], "unmapped_rules": []}
        first = monday_of(self.today)
        last = first + datetime.timedelta(days=13)
        return {
            "available": True,
            "schedule_confirmed_at": str(self.schedule.get("confirmed_at", "")),
            "window_start": day_key(first),
            "window_end": day_key(last),
            "range_unconfirmed": False,
            "sessions": self.meeting_sessions(meetings, first, last),
            "unmapped_rules": self.unmapped_rules(),
        }

    def unmapped_rules(self):
        """A syllabus rule the engine could not tie to one class."""
        course = next((c for c in self.courses if c.code == LECTURE_QUIZ_COURSE), None)
        if course is None:
            return []
        return [{
            "course_id": course.canvas_id,
            "title": "缺课补测 Missed lecture quizzes",
            "source_text": "Up to two missed lecture quizzes may be replaced by the final exam weight.",
            "source_url": self.canvas_url(course, "assignments/syllabus"),
            "intelligence_type": "source_only",
            "source_stale": False,
        }]

    def archived_sessions(self):
        meetings = [record for course in self.courses for record in self.meeting_records(course)]
        first = self.today - datetime.timedelta(days=14)
        last = self.today - datetime.timedelta(days=1)
        return {record["session_id"]: record for record in self.meeting_sessions(meetings, first, last)}

    # -- grades -------------------------------------------------------------

    def grade_courses(self):
        courses = []
        # Canvas lists a course's graded work in due order, so the past sets
        # (Set 1 to 3) come before the current ones, not after them.
        graded_tasks = sorted((task for task in self.history_only + self.tasks if is_graded(task)),
                              key=lambda task: task.get("due_at_utc") or "")
        for course in self.courses:
            categories = {}
            for task in graded_tasks:
                if task["canvas_course_id"] != course.canvas_id:
                    continue
                kind = "quiz" if task["type"] == "quiz" else (
                    "project" if task["title"].startswith("Project") else (
                        "discussion" if task["type"] == "discussion" else "homework"))
                name, weight = CATEGORY[kind]
                category = categories.setdefault(kind, {
                    "id": "%d-%s" % (course.canvas_id, kind), "name": name, "category_weight": weight,
                    "fingerprint": fingerprint(course.code, kind), "items": []})
                status = task.get("grade_status")
                item = {
                    "id": task["completion_identity"],
                    "title": task["title"],
                    "points_possible": task.get("points_possible", 0),
                    "status": "graded_zero" if status == "missing" and task["due_at_utc"] < iso_utc(self.reference) else (
                        "graded" if status == "graded" else "not_graded"),
                    "item_fingerprint": fingerprint(task["completion_identity"], task.get("score")),
                    "score_published": status == "graded",
                }
                if item["status"] == "graded":
                    item["score"] = task["score"]
                elif item["status"] == "graded_zero":
                    item["score"] = 0
                category["items"].append(item)
            earned = possible = weight_done = weighted = 0.0
            for category in categories.values():
                done = [item for item in category["items"] if item["status"] in ("graded", "graded_zero")]
                earned_points = sum(item["score"] for item in done)
                possible_points = sum(item["points_possible"] for item in done)
                category["visibility"] = {"earned_points": earned_points, "possible_points": possible_points,
                                          "graded_item_count": len(done)}
                if possible_points > 0:
                    weight_done += category["category_weight"]
                    weighted += category["category_weight"] * earned_points / possible_points
                earned += earned_points
                possible += possible_points
            items = [item for category in categories.values() for item in category["items"]]
            graded_count = sum(1 for item in items if item["status"] in ("graded", "graded_zero"))
            record = {
                "course_id": course.canvas_id,
                "course_code": course.code,
                "course_name": course.name,
                "grades_access": "available",
                "calculation_confidence": "medium",
                "categories": list(categories.values()),
                "items": items,
                "partial_visibility": {"graded_item_count": graded_count},
                "raw_average": round(100 * earned / possible, 1) if possible else None,
            }
            if weight_done:
                record["current_performance"] = round(weighted / weight_done * 100, 1)
                record["currently_graded_weight"] = round(weight_done, 1)
            courses.append(record)
        return courses

    # -- coverage, events, external platforms ---------------------------------

    def coverage(self):
        courses = []
        for course in self.courses:
            checked = iso_utc(self.now - datetime.timedelta(minutes=5))
            sources = [{
                "id": "canvas-%d" % course.canvas_id,
                "source_id": "canvas-%d" % course.canvas_id, "source": "canvas", "display_name": "Canvas",
                "course_id": course.canvas_id, "task_relevant": True, "task_state": "covered",
                "connection_state": "connected", "task_requirement_scope": "course",
                "reason": "Canvas 作业、测验与日历已读取",
                "state": "covered", "types": ["TASK_CRITICAL", "GRADE_SOURCE"], "external": False,
                "last_checked_at": checked,
                "source_capabilities": {"display": [{"label": "作业", "value": "已读取"}]},
                "evidence": [{"quote": "Assignments and quizzes are posted on Canvas.",
                              "source_url": self.canvas_url(course, "assignments/syllabus"),
                              "source_title": "Syllabus"}],
            }]
            if course.platform:
                expired = course.platform == "mathmatize"
                entry_url = "https://%s/courses/%d" % (PLATFORM_HOSTS[course.platform], course.canvas_id)
                # The official page to check by hand: labelled where the
                # connection needs the student, unlabelled otherwise.
                fallback = {"url": entry_url}
                if expired:
                    fallback["label"] = "%s 课程页面" % PLATFORM_NAMES[course.platform]
                sources.append({
                    "source_id": "%s-%d" % (course.platform, course.canvas_id), "source": PLATFORM_KEYS[course.platform],
                    "display_name": PLATFORM_NAMES[course.platform], "course_id": course.canvas_id,
                    "task_relevant": True,
                    "task_state": "session_expired" if expired else "covered",
                    "connection_state": "session_expired" if expired else "connected",
                    "task_requirement_scope": "independent_feed" if expired else "course",
                    "reason": "登录已过期，请重新连接" if expired else "外部平台任务已核验",
                    "mentioned_due_dates": [day_key(self.today + datetime.timedelta(days=3))],
                    "id": "%s-%d" % (course.platform, course.canvas_id),
                    "state": "authentication_required" if expired else "connected",
                    "types": ["TASK_CRITICAL", "GRADE_SOURCE"], "external": True,
                    "adapter_available": not expired,
                    "entry_url": entry_url,
                    "safe_fallback": fallback,
                    "last_checked_at": checked,
                    "evidence": [{"quote": "Homework is submitted on %s." % PLATFORM_NAMES[course.platform],
                                  "source_url": self.canvas_url(course, "assignments/syllabus"),
                                  "source_title": ""}],
                })
            complete = all(source["task_state"] == "covered" for source in sources)
            courses.append({
                "course_id": course.canvas_id, "course_code": course.code,
                "task_coverage_confidence": "COMPLETE" if complete else "PARTIAL",
                "grade_coverage_confidence": "COMPLETE" if complete else "PARTIAL",
                "unknown_source_count": 0, "academic_sources": sources,
            })
        everything = all(entry["task_coverage_confidence"] == "COMPLETE" for entry in courses)
        return {
            "valid_until": iso_utc(self.now + datetime.timedelta(hours=12)),
            "task_coverage_confidence": "COMPLETE" if everything else "PARTIAL",
            "unknown_source_count": 0,
            "courses": courses,
        }

    def external_connections(self):
        connections = []
        for course in self.courses:
            if not course.platform:
                continue
            expired = course.platform == "mathmatize"
            items = [
                {"title": task["title"], "status": "graded" if task.get("grade_status") == "graded" else "submitted",
                 "score_published": task.get("grade_status") == "graded",
                 "external_score": task.get("score"), "points_possible": task.get("points_possible")}
                for task in self.tasks
                if task["canvas_course_id"] == course.canvas_id
                and task.get("source_platform") == PLATFORM_KEYS[course.platform]
                and task.get("canvas_submission", {}).get("canvas_status") == "submitted"
            ]
            connections.append({
                "id": "%s-%d" % (course.platform, course.canvas_id),
                "course_id": course.canvas_id,
                "source_platform": PLATFORM_KEYS[course.platform],
                "course_code": course.code,
                "credential_id": "%s-main" % course.platform,
                "state": "expired" if expired else "connected",
                "last_error": "",
                "reader_kind": course.platform,
                "automatic_connection": course.platform == "gradescope",
                "resume_pending": False,
                "mapping_state": "confirmed",
                "task_requirement_scope": "independent_feed" if expired else "course",
                "entry_url": "https://%s/courses/%d" % (PLATFORM_HOSTS[course.platform], course.canvas_id),
                "source_url": "https://%s/courses/%d" % (PLATFORM_HOSTS[course.platform], course.canvas_id),
                "last_sync_at": iso_utc(self.now - datetime.timedelta(days=3 if expired else 0, minutes=1)),
                "observed_at": iso_utc(self.now - datetime.timedelta(days=3 if expired else 0, minutes=1)),
                "items": items,
                "manual_candidates": [],
            })
        return connections

    def find_task(self, course_index, predicate):
        code = self.courses[course_index].code
        for task in self.tasks:
            if task["course_code"] == code and predicate(task):
                return task
        return None

    def notification_events(self):
        """The events the engine would have logged around today; their keys
        are stable for a date, so a second sync appends nothing new."""
        events = []

        def add(kind, key, when, task, reason="", detail=""):
            events.append({
                "type": kind, "event_key": key, "time": iso_local(self.happened(when)),
                "course": task.get("course_code", "") if task else "",
                "task": task.get("title", "") if task else "",
                "item_identity": task.get("completion_identity", "") if task else "",
                "reason": reason, "detail_zh": detail, "already_reminded": False,
            })

        upcoming = self.find_task(0, lambda t: t["type"] == "assignment" and t["due_date_local"] > day_key(self.today))
        if upcoming:
            add("new_assignment", "new_assignment:%s" % upcoming["completion_identity"], self.at(-1, 18, 5), upcoming)
        quiz = self.find_task(3, lambda t: t["type"] == "quiz" and t["due_date_local"] > day_key(self.today))
        if quiz:
            add("new_quiz", "new_quiz:%s" % quiz["completion_identity"], self.at(-1, 12, 40), quiz)
        graded = self.find_task(1, lambda t: t.get("grade_status") == "graded")
        if graded:
            add("grade_posted", "grade_posted:%s" % graded["completion_identity"], self.at(0, 7, 30), graded,
                "得分 %g / %g" % (graded["score"], graded["points_possible"]))
        moved = self.find_task(4, lambda t: t["type"] == "assignment" and t["due_date_local"] > day_key(self.today))
        if moved:
            add("due_changed", "due_changed:%s:%s" % (moved["completion_identity"], moved["due_at_utc"]),
                self.at(-2, 20, 15), moved, "截止时间延后一天")
        submitted = self.find_task(0, lambda t: t.get("canvas_submission", {}).get("canvas_status") == "submitted")
        if submitted:
            add("submission_changed", "submission_changed:%s" % submitted["completion_identity"],
                self.at(-2, 23, 10), submitted, "unsubmitted → submitted")
        external = self.find_task(1, lambda t: t.get("source_platform") == "Gradescope" and t.get("grade_status") == "graded")
        if external:
            add("external_grade_published", "external_grade:%s" % external["completion_identity"],
                self.at(-1, 9, 45), external, "Gradescope 已发布成绩")
        exam = next((a for a in self.assessments if a.get("kind") == "midterm" and a.get("start_at", "") > iso_utc(self.reference)), None)
        if exam:
            add("exam_new", "exam_new:%s" % exam["id"], self.at(-3, 10, 0),
                {"course_code": exam["course_code"], "title": exam["title"]}, "", "教学大纲列出了新的考试")
        return events

    def change_detection(self):
        events = []
        exam = next((a for a in self.assessments if a.get("kind") == "quiz" and "start_at" in a), None)
        if exam:
            events.append({"kind": "exam_time_changed", "course_code": exam["course_code"], "title": exam["title"],
                           "event_key": "ci:%s:exam_time:%s" % (day_key(self.today), exam["id"]),
                           "reason": "考试开始时间已更新"})
        course = self.courses[2 % len(self.courses)]
        events.append({"kind": "ci_syllabus_changed", "course_code": course.code, "title": course.name,
                       "event_key": "ci:%s:syllabus:%d" % (day_key(self.today), course.canvas_id),
                       "reason": "", "detail_zh": "教学大纲新增了迟交政策"})
        prep = next((t for t in self.tasks if t.get("type") == "preparation" and t["due_at_utc"] > iso_utc(self.reference)), None)
        if prep:
            events.append({"kind": "session_prep_added", "course_code": prep["course_code"], "title": prep["title"],
                           "event_key": "ci:%s:prep:%s" % (day_key(self.today), prep["completion_identity"]),
                           "reason": "下次课前需要完成阅读"})
        return {"events": events}

    # -- plan -----------------------------------------------------------------

    def is_open(self, task):
        if task.get("completion_state") in ("verified_completed", "verified_submitted", "user_completed", "ignored"):
            return False
        return task.get("canvas_submission", {}).get("canvas_status") not in ("submitted", "excused")

    def daily_plan(self, generation):
        today = day_key(self.today)
        week_end = day_key(self.today + datetime.timedelta(days=7))
        candidates = [t for t in self.tasks if self.is_open(t) and t.get("type") != "calendar_event"]
        candidates.sort(key=lambda t: (t.get("due_at_utc", ""), t["completion_identity"]))
        due_today = [t for t in candidates if t.get("due_date_local") == today]
        overdue = [t for t in candidates if t.get("due_date_local", today) < today]
        soon = [t for t in candidates if today < t.get("due_date_local", "") <= week_end]
        later = [t for t in candidates if t.get("due_date_local", "") > week_end]
        return {
            "school_state_generated_at_utc": generation,
            "completion_overlay_version": OVERLAY_VERSION,
            "generated_at_utc": generation,
            "date": today,
            "today_tasks": due_today,
            "advance_suggestions": soon[:3],
            "future_threats": (overdue + soon[3:] + later)[:6],
        }

    # -- everything -------------------------------------------------------------

    def build(self):
        self.build_tasks()
        self.build_assessments()
        generation = iso_utc(self.now)
        grades = {"generated_at_utc": generation, "owner": OWNER, "courses": self.grade_courses()}
        courses = [{
            "course_code": course.code,
            "name": course.name,
            "canvas_course_id": course.canvas_id,
            "course_id": course.canvas_id,
            "term": "2026 秋季 Fall",
            "resource_course_suggestion": False,
            "canvas_url": "https://%s/courses/%d" % (CANVAS_HOST, course.canvas_id),
        } for course in self.courses]
        intelligence = {"courses": [course_intelligence.document(course.canvas_id, course.code, {
            "course_id": course.canvas_id,
            "course_code": course.code,
            "syllabus_url": "https://%s/courses/%d/assignments/syllabus" % (CANVAS_HOST, course.canvas_id),
            "platforms": [course.platform] if course.platform else [],
            "grading": [{"category": name, "weight": weight} for name, weight in CATEGORY.values()],
            "exam_rules": "闭卷，可携带一张 A4 笔记 Closed book, one A4 sheet of notes",
        }) for course in self.courses]}
        school_state = {
            "generated_at_utc": generation,
            "generated_at_local": iso_local(self.now.astimezone(self.tz)),
            "completion_owner": OWNER,
            "completion_overlay_version": OVERLAY_VERSION,
            "school_name": "Demo University 演示大学",
            "canvas_base_url": "https://" + CANVAS_HOST,
            "current_courses": courses,
            "action_items": self.tasks,
            "assessments": self.assessments,
            "class_sessions": self.class_sessions(),
            "course_intelligence": intelligence,
            "grade_state": {"courses": grades["courses"]},
            "canvas_personal_sections": {"sections": [{
                "section_id": stable_int(course.canvas_id, section, digits=5),
                "course_id": course.canvas_id, "course_code": course.code, "name": section,
            } for course in self.courses for section in sorted({meeting[4] for meeting in course.meetings})]},
            "task_history_warning": "",
            "course_detection": {"status": "ok", "note": ""},
            "change_detection": self.change_detection(),
        }
        history = {
            "owner": OWNER,
            "generated_at_utc": generation,
            "records": {task["completion_identity"]: task
                        for task in self.history_only + [t for t in self.tasks if t.get("due_date_local", "") < day_key(self.today)]},
            "schedule_records": self.archived_sessions(),
        }
        return {
            "generation": generation,
            "school_state": school_state,
            "daily_quests": self.daily_plan(generation),
            "grade_state": grades,
            "external_connections": self.external_connections(),
            "academic_task_history": history,
            "coverage": self.coverage(),
            "notification_events": self.notification_events(),
        }


def build_semester(today, tz, now, heavy=False, schedule=None):
    return Semester(today, tz, now, heavy=heavy, schedule=schedule).build()
