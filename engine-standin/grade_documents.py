"""The grade documents' richer parts, written on top of the demo school's
plain grade state: a course's categories with their rules, coverage and
evidence, the items the engine could not classify (the mapping review),
grading schemes, what the course total still lacks, Canvas's own summary,
the external platforms' grades, and the student's manual score imports.

Three files the program or the student's actions write feed back in:
data/grade_mapping_overrides.json (confirmed categories, honoured only while
their fingerprints still match), data/grade_import_candidates.json (the rows
of an imported CSV, keyed by connection id) and data/grade_manual_imports.json
(confirmed manual imports). `apply` is idempotent: it is run by every sync
and again by the import actions over the documents already written.
"""

import copy

import demo_school
from demo_school import PLATFORM_IDS, PLATFORM_NAMES, fingerprint

SYLLABUS_TITLE = "Course Syllabus"
REVIEW_GROUP = "Readings 阅读"


def syllabus_url(course_id):
    return "https://canvas.demo-university.example/courses/%d/assignments/syllabus" % course_id


def review_items(course_id):
    """Two graded items the engine could not place: one with a suggestion,
    one with conflicting evidence."""
    return [
        {"id": "review-%d-reading" % course_id, "title": "Reading Response 1 阅读回应",
         "points_possible": 10, "score": 9, "status": "graded", "status_label": "已评分",
         "item_fingerprint": fingerprint(course_id, "reading", 9), "assignment_group_name": REVIEW_GROUP,
         "mapping_confidence": "LOW", "suggested_category_id": "%d-homework" % course_id},
        {"id": "review-%d-check" % course_id, "title": "Concept Check 概念检查",
         "points_possible": 5, "score": 4, "status": "graded", "status_label": "已评分",
         "item_fingerprint": fingerprint(course_id, "check", 4), "assignment_group_name": REVIEW_GROUP,
         "mapping_confidence": "CONFLICT"},
    ]


def is_graded(item):
    return item["status"] in ("graded", "graded_zero")


def measure_category(category):
    """What a category's published items add up to: its coverage count, its
    points and its average, all from the items it holds now (confirmed
    items included), so points and percent never come from two moments."""
    items = category["items"]
    graded = [item for item in items if is_graded(item)]
    visibility = category.setdefault("visibility", {})
    visibility["coverage_label"] = "%d / %d 已出分" % (len(graded), len(items)) if items else ""
    visibility["graded_item_count"] = len(graded)
    for key in ("earned_points", "possible_points", "raw_average"):
        visibility.pop(key, None)
    category.pop("weighted_contribution", None)
    if not graded:
        return
    visibility["earned_points"] = sum(item["score"] for item in graded)
    visibility["possible_points"] = sum(item["points_possible"] for item in graded)
    if visibility["possible_points"]:
        visibility["raw_average"] = round(100.0 * visibility["earned_points"] / visibility["possible_points"], 1)
        if category.get("category_weight"):
            category["weighted_contribution"] = round(category["category_weight"] * visibility["raw_average"] / 100.0, 2)


def measure_course(course):
    """The course's total from its categories as they stand now, the
    confirmed items included, so the performance, the secured contribution
    and the categories' own contributions come from one computation.
    Bonus categories stay out of the base weight."""
    weight_done = weighted = earned = possible = 0.0
    for category in course["categories"]:
        visibility = category.get("visibility", {})
        points = visibility.get("possible_points")
        if not points:
            continue
        earned += visibility["earned_points"]
        possible += points
        if category.get("bonus") or not category.get("category_weight"):
            continue
        weight_done += category["category_weight"]
        weighted += category["category_weight"] * visibility["earned_points"] / points
    course["raw_average"] = round(100 * earned / possible, 1) if possible else None
    for key in ("current_performance", "currently_graded_weight", "secured_course_contribution", "remaining_weight"):
        course.pop(key, None)
    if weight_done:
        course["current_performance"] = round(weighted / weight_done * 100, 1)
        course["currently_graded_weight"] = round(weight_done, 1)
        course["secured_course_contribution"] = round(weighted, 1)
        course["remaining_weight"] = round(100 - weight_done, 1)


def enrich_category(course_id, category, platform):
    items = category["items"]
    graded = [item for item in items if is_graded(item)]
    visibility = category.setdefault("visibility", {})
    visibility["status_label"] = "尚未评分"
    category["source_url"] = syllabus_url(course_id)
    category["source_title"] = SYLLABUS_TITLE
    category["source_text"] = "%s: %s%%" % (category["name"], category["category_weight"])
    for item in items:
        item["category_id"] = category["id"]
        item["assessment_category"] = category["name"]
        item["status_label"] = {"graded": "已评分", "graded_zero": "缺交 · 大纲明确规定计 0"}.get(item["status"], "尚未到期")
        item["mapping_evidence"] = [{"label": "Canvas 分组：" + category["name"], "source_url": syllabus_url(course_id),
                                     "source_title": SYLLABUS_TITLE}]
    if category["id"].endswith("-homework") and len(graded) >= 2:
        lowest = min(graded, key=lambda item: (item["score"] / item["points_possible"]) if item["points_possible"] else 0)
        category["excluded_item_ids"] = [lowest["id"]]
        visibility["rule_label"] = "去掉1项最低分"
        visibility["rule_note"] = "已在完整成绩集合上采用 去掉1项最低分。"
        visibility["rule_applied"] = True
        kept = [item for item in graded if item is not lowest]
        possible = sum(item["points_possible"] for item in kept)
        if possible:
            category["effective_average"] = round(100.0 * sum(item["score"] for item in kept) / possible, 1)
        graded[0]["late"] = True
    if category["id"].endswith("-quiz") and graded:
        graded[-1]["effective_score"] = graded[-1]["score"] + 0.5
    if category["id"].endswith("-project") and items:
        items[-1]["transferred"] = True
    if platform and category["id"].endswith("-homework"):
        name = PLATFORM_NAMES[platform]
        visibility["external_platforms"] = [name]
        visibility["external_source_references"] = [{
            "source_url": "https://%s/courses/%d" % (demo_school.PLATFORM_HOSTS[platform], course_id),
            "source_title": name}]


def mapping_overrides(project):
    document = project.read_json("grade_mapping_overrides.json") or {}
    items = document.get("items")
    return items if isinstance(items, dict) else {}


def apply_overrides(course, pending, overrides):
    """Moves each reviewed item whose confirmed category still matches its
    fingerprints into that category."""
    categories = {category["id"]: category for category in course["categories"]}
    still = []
    placed = 0
    for entry in pending:
        choice = overrides.get(entry["id"])
        category = categories.get(choice.get("category_id")) if isinstance(choice, dict) else None
        if (category is None or choice.get("item_fingerprint") != entry["item_fingerprint"]
                or choice.get("category_fingerprint") != category.get("fingerprint")):
            still.append(entry)
            continue
        item = {key: entry[key] for key in ("id", "title", "points_possible", "score", "status", "status_label",
                                            "item_fingerprint")}
        item.update(category_id=category["id"], assessment_category=category["name"], score_published=True,
                    mapping_evidence=[{"label": "本人已确认分类", "source_url": syllabus_url(course["course_id"])}])
        category["items"].append(item)
        placed += 1
    return still, placed


def canvas_current_score(course):
    """What Canvas itself shows for the course: its own total over the
    categories as Canvas files them, before any category the student
    confirmed on this computer, so a local choice never moves it. Canvas
    rounds its own way, hence not quite the app's figure."""
    canvas_view = copy.deepcopy(course)
    for category in canvas_view["categories"]:
        measure_category(category)
    measure_course(canvas_view)
    performance = canvas_view.get("current_performance")
    return round(performance + 0.3, 1) if performance is not None else None


def enrich_course(course, platform, overrides, observed_at):
    course_id = course["course_id"]
    course["course_identity"] = {"course_id": course_id}
    for category in course["categories"]:
        enrich_category(course_id, category, platform)
    bonus_id = "%d-bonus" % course_id
    course["categories"].append({
        "id": bonus_id, "name": "额外分 Bonus", "category_weight": 5, "bonus": True,
        "fingerprint": fingerprint(course_id, "bonus"), "items": [],
        "visibility": {"graded_item_count": 0, "status_label": "尚未评分"},
        "source_url": syllabus_url(course_id), "source_title": SYLLABUS_TITLE,
        "source_text": "Bonus: up to 5%"})
    course["categories"].append({
        "id": "%d-final" % course_id, "name": "期末 Final exam", "category_weight": 30,
        "needs_user_confirmation": True, "fingerprint": fingerprint(course_id, "final"), "items": [],
        "visibility": {"status_label": "尚未到期"}})

    canvas_score = canvas_current_score(course)
    pending, placed = apply_overrides(course, review_items(course_id), overrides)
    categorized = [item for category in course["categories"] for item in category["items"]]
    graded = [item for item in categorized if item["status"] in ("graded", "graded_zero")]
    future = {"id": "%d-future" % course_id, "title": "Final Reflection 期末反思", "status": "not_graded",
              "status_label": "尚未到期", "points_possible": 20, "category_id": ""}
    excluded = {"id": "%d-excused" % course_id, "title": "Survey 问卷", "status": "excluded", "category_id": ""}
    reviewed = [{key: value for key, value in entry.items()
                 if key not in ("assignment_group_name", "mapping_confidence", "suggested_category_id")}
                for entry in pending]
    course["items"] = categorized + reviewed + [future, excluded]
    course["mapping_review"] = pending
    course["counts"] = {"automatically_classified_graded": len(graded) - placed}
    for category in course["categories"]:
        measure_category(category)
    measure_course(course)

    partial = course.setdefault("partial_visibility", {})
    partial["graded_item_count"] = len([item for item in course["items"] if item["status"] in ("graded", "graded_zero")])
    partial["known_categories"] = [
        {"name": category["name"], "raw_average": category["visibility"].get("raw_average"),
         "earned_points": category["visibility"].get("earned_points"),
         "possible_points": category["visibility"].get("possible_points")}
        for category in course["categories"] if category["visibility"].get("raw_average") is not None]
    partial["overview_reason"] = "目前尚无可用于课程汇总的完整成绩。"
    partial["missing_information"] = [{
        "text": "期末 Final exam：Canvas 尚未提供分数。", "source_url": syllabus_url(course_id),
        "source_title": SYLLABUS_TITLE,
        "source_references": [{"source_url": syllabus_url(course_id) + "#final", "source_title": "Final exam policy"}]}]
    if platform:
        partial["external_platform_names"] = [PLATFORM_NAMES[platform]]
        course["external_platforms"] = [{
            "platform_name": PLATFORM_NAMES[platform],
            "source_url": "https://%s/courses/%d" % (demo_school.PLATFORM_HOSTS[platform], course_id),
            "source_title": PLATFORM_NAMES[platform]}]
    course["formula"] = "当前表现 = 已计入基础总评百分点 ÷ 已评分基础权重 × 100；Bonus 单独列示，不缩减剩余基础权重。"
    course["contribution_note"] = "待 Drop / 替代规则最终确定前，不将暂计贡献称为已锁定最终成绩。"
    course["conditional_rules"] = [{"note": "相同规则已有处理，未重复应用。",
                                    "source_text": "The final exam may replace the lowest quiz.",
                                    "source_url": syllabus_url(course_id), "source_title": SYLLABUS_TITLE}]
    course["scheme_note"] = "本课程有多套评分方案；分别保留，最终按课程规则决定，未提前选优。"
    performance = course.get("current_performance")
    course["schemes"] = [
        {"name": "Scheme A", "result": {"current_performance": performance} if performance is not None else {},
         "note": "所需成绩已齐全，替代条件未成立，保留原成绩。", "source_text": "Scheme A: standard weights.",
         "source_url": syllabus_url(course_id), "source_title": SYLLABUS_TITLE},
        {"name": "Scheme B", "result": {}, "note": "仅按已确认的自动转移条件转移权重，未预测期末成绩。",
         "source_text": "Scheme B: final exam counts 60%.", "source_url": syllabus_url(course_id)}]
    if performance is not None:
        course["provisional"] = True
    if canvas_score is not None:
        course["official_canvas"] = {"current_score": canvas_score, "status": "available",
                                     "values": [{"current_grade": "A-"}]}
    else:
        course["official_canvas"] = {"status": "unavailable"}
    course["bonus_weight"] = 5
    course["base_weight"] = 100
    course["bonus_earned"] = 1.5
    course["grading_structure"] = {"components": [
        {"id": category["id"], "component_name": category["name"],
         "confidence": "medium" if category.get("needs_user_confirmation") else "high",
         "needs_user_confirmation": bool(category.get("needs_user_confirmation"))}
        for category in course["categories"]]}
    course["observed_at"] = observed_at


def candidate_fingerprint(rows):
    return fingerprint(*["%s/%s/%s" % (row.get("title"), row.get("score"), row.get("points_possible")) for row in rows])


def apply_connections(project, connections, grade_courses):
    """Manual candidates and confirmed manual imports on the connection
    records, then each course's external grade sources."""
    candidates = (project.read_json("grade_import_candidates.json") or {}).get("candidates")
    candidates = candidates if isinstance(candidates, dict) else {}
    imports = (project.read_json("grade_manual_imports.json") or {}).get("imports")
    imports = imports if isinstance(imports, dict) else {}
    for connection in connections:
        rows = candidates.get(connection["id"])
        rows = rows if isinstance(rows, list) else []
        connection["manual_candidates"] = [{"title": row.get("title", ""), "external_score": row.get("score"),
                                            "points_possible": row.get("points_possible")} for row in rows]
        connection["manual_candidates_fingerprint"] = candidate_fingerprint(rows) if rows else ""
        connection["items"] = [item for item in connection.get("items", []) if item.get("verification") != "manual_import"]
        for row in imports.get(connection["id"], []) if isinstance(imports.get(connection["id"]), list) else []:
            connection["items"].append({
                "title": row.get("title", ""), "status": "graded", "score_published": True,
                "external_score": row.get("score"), "points_possible": row.get("points_possible"),
                "verification": "manual_import",
                "mapping": {"confidence": "HIGH", "category_name": row.get("component_name", "")}})
    for course in grade_courses:
        sources = []
        for connection in connections:
            if connection.get("course_id") != course.get("course_id"):
                continue
            expired = connection.get("state") == "expired"
            name = PLATFORM_NAMES.get(PLATFORM_IDS.get(connection.get("source_platform")), connection.get("source_platform"))
            sources.append({
                "source_platform": name,
                "status_label": "需要外部平台核验" if expired else "已评分",
                "note": "%s：需核验是否有未同步成绩。" % name,
                "observed_at": connection.get("observed_at", ""),
                "entry_url": connection.get("entry_url", ""),
                "items": [dict(item, mapping=item.get("mapping") or {"confidence": "LOW"}) for item in connection["items"]]
                + [{"title": "Upcoming set 即将开放", "status": "not_yet_open"}]})
        course["external_grade_sources"] = sources


def apply(project, grade_courses, connections, observed_at):
    """The richer grade documents for a sync's plain ones, in place."""
    platforms = {connection.get("course_id"): PLATFORM_IDS.get(connection.get("source_platform"))
                 for connection in connections}
    overrides = mapping_overrides(project)
    for course in grade_courses:
        enrich_course(course, platforms.get(course["course_id"]), overrides, observed_at)
    apply_connections(project, connections, grade_courses)
