// The shape of a page, for diagnosing a reader that found nothing.
(() => {
  const shapes = dom.all("table, tbody, #assignments-student-table").slice(0, 30)
    .map((e) => dom.tag(e).toLowerCase() + "#" + dom.get(e, "id") + "." + Array.from(dom.get(e, "classList")).join(".")
      + " rows=" + dom.all("tr", e).length);
  return {
    table_structure: shapes,
    row_count: dom.all("tr").length,
    webwork_path_recognized: /^\/webwork2\/[^/]+(?:\/|$)/.test(location.pathname),
    grade_link_present: dom.all("a").some((a) => /^(?:grades|scores)$/i.test((dom.textContent(a) || "").trim())),
  };
})()
