"""What the engine found about how each demo course is organised.

One document per course for school_state's "course_intelligence": the
syllabus sources it selected, the grading structure, course requirements
and rules, assessment rules, required external platforms, Canvas grading
groups, items awaiting the student's review and unverified category
associations. The six demo courses differ on purpose, so that every part of
the course structure panel shows somewhere in the demo: one course has no
syllabus, one has a syllabus the school's permissions hid, one was not
refreshed this time, one has no reliable grading structure.
"""

CANVAS_HOST = "canvas.demo-university.example"


def _record(**fields):
    record = {"applicability": "applicable", "confidence": "high"}
    record.update(fields)
    return record


def _source(course_id, key, title, page=None):
    reference = {
        "id": "%d-%s" % (course_id, key),
        "source_title": title,
        "source_url": "https://%s/courses/%d/files/%s" % (CANVAS_HOST, course_id, key),
    }
    if page is not None:
        reference["source_page"] = page
    return reference


def _cited(source, **fields):
    """A record citing a selected source (its link and page)."""
    record = _record(**fields)
    record["source_url"] = source["source_url"]
    record["source_title"] = source["source_title"]
    if "source_page" in source:
        record["source_page"] = source["source_page"]
    return record


def _platform(name, required, sentences, **fields):
    record = _record(platform_name=name, purpose=fields.pop("purpose", ""), **fields)
    if required is not None:
        record["required"] = required
    record["evidence"] = [_record(source_text=sentence) for sentence in sentences]
    return record


# Per course code: the rules the demo syllabus states.
def _math(course_id, syllabus):
    return {
        "grading": [("Homework (WeBWorK)", 20), ("Quizzes", 15), ("Midterm 2", 25), ("Final Exam", 40)],
        "requirements": [
            ("lecture", "每周三次讲课，请提前阅读教材对应章节。Read the textbook section before each lecture."),
            ("tutorial", "辅导课出勤计入平时成绩。Tutorial attendance counts toward participation."),
            ("lecture", "讲课中可能有随堂小测，请携带学生卡。Bring your student card to lectures for quizzes."),
            ("other", "每周 WeBWorK 作业须在周五 23:59 前完成。Weekly WeBWorK sets are due Fridays at 23:59."),
        ],
        "rules": {
            "drop_rules": ["最低的两次测验成绩不计入。The two lowest quiz scores are dropped."],
            "late_policy": ["WeBWorK 不接受补交。Late WeBWorK submissions are not accepted."],
            "replacement_rules": ["若期末成绩更高，可替代期中成绩。The final exam can replace Midterm 2 when higher."],
        },
        "exams": [
            {"name": "Midterm 2 期中考试 2", "category_weight": 25, "exam_scope_text": "第 14–15 章 Chapters 14–15"},
            {"name": "Final Exam 期末考试", "category_weight": 40, "scope_not_yet_announced": True},
        ],
        "platforms": [
            _platform("WeBWorK", True, [
                "WeBWorK is the online homework platform for this course.",
                "Please open WeBWorK right before tutorial to check the week's set.",
            ], purpose="每周在线作业 Weekly online homework"),
            _platform("Piazza", None, ["Use Piazza for course discussion."],
                      purpose="课程讨论区 Course discussion board"),
        ],
        "groups": [("Assignments", 20), ("Quizzes", 15), ("Exams", 65)],
        "bonus": False,
        "unresolved": [],
        "mappings": ["Bonus WeBWorK Set", "Practice Midterm"],
    }


def _csc(course_id, syllabus):
    return {
        "grading": [("Assignments", 40), ("Labs", 10), ("Midterm", 20), ("Final Exam", 30), ("Bonus exercises", 2)],
        "requirements": [
            ("lab", "实验课须到场完成并在课上提交。Labs are completed and submitted in the lab session."),
            ("lecture", "讲课代码示例发布在课程仓库。Lecture code is posted to the course repository."),
        ],
        "rules": {
            "bonus_rules": ["完成全部附加练习可获 2% 额外分。Completing every bonus exercise earns 2% extra credit."],
            "late_policy": ["每份作业有 24 小时宽限期，之后不予接受。Each assignment has a 24-hour grace period."],
            "important_course_policies": ["作业须独立完成，禁止抄袭。Assignments are individual work."],
        },
        "exams": [
            {"name": "Midterm 期中考试", "category_weight": 20, "individual_weight": 20,
             "exam_scope_text": "第 1–6 周内容 Weeks 1–6"},
        ],
        "platforms": [
            _platform("Gradescope", True, ["Gradescope is the assignment submission platform for this course."],
                      purpose="提交作业 Assignment submission"),
            _platform("MarkUs", False, ["MarkUs is the submission software used last year."],
                      purpose="往年使用 Used in earlier years"),
        ],
        "groups": [("Assignments", 40), ("Labs", 10), ("Tests", 50)],
        "bonus": True,
        "unresolved": [{"message": "实验成绩占比在大纲两处不一致（10% 与 12%）。The lab weight differs in two places (10% vs 12%).",
                        "source_text": "Labs: 10% ... Lab work contributes 12% of the final grade."}],
        "mappings": [],
    }


def _sta(course_id, syllabus):
    return {
        "grading": [("Term tests", 50), ("Mathmatize practice", 10), ("Final assessment", 40)],
        "requirements": [
            ("lecture", "讲课前完成 Mathmatize 预习题。Finish the Mathmatize warm-up before lecture."),
        ],
        "rules": {
            "attendance_policy": ["缺席学期测验须在一周内提交证明。Missed term tests need documentation within a week."],
        },
        "exams": [
            {"name": "Term Test 2 学期测验 2", "category_weight": 25},
        ],
        "platforms": [
            _platform("Mathmatize", True, ["Practice problems are auto-graded through Mathmatize."],
                      purpose="练习题 Practice problems"),
            _platform("Top Hat", True, ["Top Hat is our lecture activity app; bring a device to answer polls."],
                      purpose="课堂答题 In-class questions"),
        ],
        "groups": [("Tests", 50), ("Practice", 10)],
        "bonus": False,
        "unresolved": [],
        "mappings": [],
        "stale": True,
    }


def _eco(course_id, syllabus):
    return {
        # No single structure: every component awaits confirmation of its applicability.
        "grading": [],
        "unknown_grading": [("Tutorial quizzes", 10), ("Midterm", 35), ("Final", 55)],
        "requirements": [],
        "rules": {
            "participation_policy": ["辅导课参与计分。Tutorial participation is graded."],
        },
        "exams": [],
        "platforms": [],
        "groups": [("Tutorial quizzes", None)],
        "bonus": False,
        "unresolved": [
            {"message": "大纲列出两种评分方案，尚无法确定适用于你的班级。The syllabus lists two grading schemes."},
            {"message": "期末考试占比未写明。The final exam weight is not stated.", "source_text": ""},
        ],
        "mappings": ["Tutorial Quiz 3"],
    }


BUILDERS = {"MATH 221": _math, "CSC 209": _csc, "STA 247": _sta, "ECO 101": _eco}


def document(course_id, course_code, semester_facts):
    """The course intelligence document of one demo course; semester_facts
    holds the keys the demo already had (kept for older readers)."""
    doc = dict(semester_facts)
    doc["course_identity"] = {"course_id": course_id, "course_code": course_code}
    builder = BUILDERS.get(course_code)
    if builder is None:
        # ENG 140: the school's permissions hid the syllabus; CHM 135: none found.
        doc.update({
            "selected_source_ids": [],
            "source_references": [],
            "discovery_incomplete": course_code == "ENG 140",
            "needs_user_confirmation": False,
            "stale": False,
            "grading_structure": {"components": [], "explicit_bonus_scheme": False, "canvas_assignment_groups": []},
            "unresolved": [],
            "assessment_mappings": [],
        })
        return doc
    syllabus = _source(course_id, "syllabus", "Syllabus 课程大纲", page=2)
    schedule = _source(course_id, "schedule", "Course schedule 课程日程")
    plan = builder(course_id, syllabus)
    components = [_cited(syllabus, component_name=name, weight_percent=weight,
                         source_text="%s: %s%%" % (name, weight)) for name, weight in plan["grading"]]
    if components:
        components[-1]["needs_user_confirmation"] = course_code == "CSC 209"
        components.append(_cited(syllabus, component_name="Participation (unclear)", weight_percent=5,
                                 applicability="unknown", source_text="Participation may count 5%."))
    components += [_cited(syllabus, component_name=name, weight_percent=weight, applicability="unknown",
                          source_text="%s: %s%%" % (name, weight)) for name, weight in plan.get("unknown_grading", [])]
    requirements = [_cited(syllabus, meeting_type=kind, requirement_text=text) for kind, text in plan["requirements"]]
    if requirements:
        requirements[-1]["needs_user_confirmation"] = True
        requirements.append(_cited(schedule, requirement_text="可能需要自备耳机。Headphones may be needed.", confidence="low"))
    doc.update({
        "selected_source_ids": [syllabus["id"], schedule["id"]],
        "source_references": [syllabus, schedule, _source(course_id, "old-syllabus", "Syllabus 2025")],
        "discovery_incomplete": False,
        "needs_user_confirmation": bool(plan["unresolved"] or plan["mappings"]),
        "stale": plan.get("stale", False),
        "grading_structure": {
            "components": components,
            "explicit_bonus_scheme": plan["bonus"],
            "canvas_assignment_groups": [
                {"name": name, **({"group_weight": weight} if weight is not None else {})}
                for name, weight in plan["groups"]],
        },
        "class_requirements": requirements,
        "exam_definitions": [_cited(syllabus, **exam) for exam in plan["exams"]],
        "required_platforms": plan["platforms"],
        "unresolved": [dict(item, applicability="applicable") for item in plan["unresolved"]],
        "assessment_mappings": [_record(title=title, needs_user_confirmation=True) for title in plan["mappings"]]
        + [_record(title="Lecture notes", needs_user_confirmation=False)],
    })
    for key, texts in plan["rules"].items():
        doc[key] = [_cited(syllabus, rule_text=text) for text in texts]
    return doc
