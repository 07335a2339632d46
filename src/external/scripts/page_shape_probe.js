// The shape of a page, for diagnosing a reader that found nothing.
(() => {
  const shapes = Array.from(document.querySelectorAll("table, tbody, #assignments-student-table")).slice(0, 30)
    .map((e) => e.tagName.toLowerCase() + "#" + e.id + "." + Array.from(e.classList).join(".")
      + " rows=" + e.querySelectorAll("tr").length);
  return {
    table_structure: shapes,
    row_count: document.querySelectorAll("tr").length,
    webwork_path_recognized: /^\/webwork2\/[^/]+(?:\/|$)/.test(location.pathname),
    grade_link_present: Array.from(document.querySelectorAll("a")).some((a) => /^(?:grades|scores)$/i.test((a.textContent || "").trim())),
  };
})()
