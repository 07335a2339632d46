// Reads the student's grades and tasks on Gradescope, WeBWorK and the
// practice platform. A status or score counts only when the page states
// it; a row that cannot be identified safely makes the whole answer
// unsupported rather than a partial list.
(() => {
  const squash = (t) => ((t || "") + "").replace(/\s+/g, " ").trim();
  const textOf = (e) => (e ? squash(dom.innerText(e) || dom.textContent(e)) : "");
  const all = (selector, root) => dom.all(selector, root);
  const addressOf = (href) => {
    try {
      return new URL(href, location.href);
    } catch (e) {
      return null;
    }
  };
  // Queries and fragments never leave the page.
  const safe = (href) => {
    const u = addressOf(href);
    return u && /^https?:$/.test(u.protocol) ? u.origin + u.pathname : null;
  };
  const here = safe(location.href);

  const body = textOf(dom.body());
  if (/can only be accessed by logging in through your LMS or Single Sign-On|log (?:back )?in (?:using|with) your (?:institution|school).{0,40}(?:SSO|LMS)/i.test(body)) {
    return {login: true, lms_required: true};
  }
  if (dom.first("input[type=password]")
      || all("form").some((f) => ((dom.attr(f, "action") || "") + "").includes("/login"))
      || all("iframe").some((f) => ((dom.attr(f, "src") || "") + "").includes("captcha"))
      || /your session (?:has )?expired|invalid session|authentication (?:required|failed)/i.test(textOf(dom.first("main") || dom.body()))) {
    return {login: true};
  }

  if (PRACTICE_HOSTS.includes(location.hostname)) {
    return (
READ_MATHMATIZE
    );
  }

  const headerRow = (table) => all("thead tr", table)[0] || all("tr", table).find((tr) => dom.all("th", tr).length >= 3) || null;
  const headersOf = (row) => (row ? dom.children(row).map((c) => textOf(c).toLowerCase()) : []);
  const cellsOf = (tr) => dom.children(tr).filter((c) => dom.tag(c) === "TD" || dom.tag(c) === "TH");

  const gradescope = dom.byId("assignments-student-table");
  const gradescopeCourse = location.pathname.match(/^\/courses\/(\d+)(?:\/|$)/);
  if (gradescope && gradescopeCourse) {
    // Some deployments put the identifier on the table body.
    const table = dom.closest(gradescope, "table") || gradescope;
    const header = headerRow(table);
    const headers = headersOf(header);
    const rows = [];
    for (const tr of all("tr", gradescope)) {
      if (tr === header || dom.closest(tr, "thead")) continue;
      const cells = cellsOf(tr);
      const title = textOf(cells[0]);
      if (title === "") continue;
      const marked = dom.attr(tr, "data-assignment-id") !== null ? tr : dom.first("[data-assignment-id]", tr);
      const link = all("a[href]", tr).find((a) => dom.attr(a, "href").includes("/assignments/"));
      let id = marked ? squash(dom.attr(marked, "data-assignment-id")) : "";
      if (id === "" && link) id = (dom.attr(link, "href").match(/assignments\/(\d+)/) || [])[1] || "";
      if (id === "") return {unsupported: true};
      const said = textOf(cells[1]);
      const fraction = said.match(/^(\d+(?:\.\d+)?)\s*\/\s*(\d+(?:\.\d+)?)(?:\s*(?:points|pts))?$/i);
      let status = "unknown";
      if (/no submission|not submitted/i.test(said)) status = "not_submitted";
      else if (/ungraded|submitted|pending/i.test(said)) status = "submitted";
      else if (/not published|unpublished|not released/i.test(said)) status = "unpublished_grade";
      else if (fraction) status = "graded";
      const dates = [];
      cells.forEach((cell, i) => {
        const h = headers[i] || "";
        const field = /late|close/.test(h) ? "close_at" : /due/.test(h) ? "due_at"
          : /release|open|available/.test(h) ? "open_at" : /submitted at/.test(h) ? "submitted_at" : null;
        const values = field ? all("time[datetime]", cell).map((t) => dom.attr(t, "datetime")) : [];
        if (values.length > 0) dates.push({field, values});
      });
      const graded = status === "graded";
      rows.push({
        external_assignment: id,
        title,
        task_kind: "assignment",
        status,
        date_evidence: dates,
        source_url: (link && safe(dom.attr(link, "href"))) || (() => {
          const first = dom.first("a[href]", tr);
          return (first && safe(dom.attr(first, "href"))) || here;
        })(),
        score: graded ? Number(fraction[1]) : null,
        points_possible: graded ? Number(fraction[2]) : null,
        score_published: graded,
        graded_at: null,
        updated_at: null,
      });
    }
    const said = textOf(gradescope) || textOf(dom.first("main"));
    if (rows.length === 0 && !/no assignments|no active assignments|haven.t (?:created|posted|published).{0,30}assignment/i.test(said)) {
      return {pending: true};
    }
    return {student_view: true, external_course: gradescopeCourse[1], source_url: here, rows};
  }

  const webwork = location.pathname.match(/^\/webwork2\/([^/]+)(?:\/|$)/);
  if (!webwork) return {unsupported: true};
  let course = webwork[1];
  try {
    course = decodeURIComponent(webwork[1]);
  } catch (e) {
    // An undecodable segment is kept as written.
  }
  const prefix = "/webwork2/" + webwork[1];
  const gradesTable = dom.byId("grades_table") || all("table.problem_set_table").find((t) => {
    const h = headersOf(headerRow(t));
    return h.some((x) => x.includes("score")) && h.some((x) => x.includes("out of") || x.includes("possible"));
  });
  if (!gradesTable) {
    const toGrades = all("a[href]").find((a) => {
      const u = addressOf(dom.attr(a, "href"));
      if (!u || u.origin !== location.origin || !u.pathname.startsWith(prefix + "/")) return false;
      return u.pathname.replace(/\/$/, "") === prefix + "/grades" || /^(?:Grades|Scores)$/.test(((dom.innerText(a) || dom.textContent(a) || "") + "").trim());
    });
    if (toGrades) return {grade_navigation: addressOf(dom.attr(toGrades, "href")).href};
    if (dom.first("table.problem_set_table")) {
      const overview = (
READ_WW_OVERVIEW
      );
      if (overview && Array.isArray(overview.rows) && overview.rows.length > 0) {
        return {
          student_view: true,
          external_course: course,
          source_url: here,
          rows: overview.rows.map((r) => Object.assign({}, r, {
            task_kind: "assignment", score: null, points_possible: null, score_published: false, graded_at: null, updated_at: null,
          })),
        };
      }
    }
    return {unsupported: true};
  }

  // A Grades progress value is not a final mark, and closed alone may
  // still allow extensions: only an explicit final label counts.
  const header = headerRow(gradesTable);
  const headers = headersOf(header);
  const scoreColumn = headers.findIndex((h) => h.includes("score"));
  const outOfColumn = headers.findIndex((h) => h.includes("out of") || h.includes("possible"));
  if (scoreColumn < 0 || outOfColumn < 0) return {unsupported: true};
  const number = (cell) => {
    const t = textOf(cell);
    return /^\d+(?:\.\d+)?$/.test(t) ? Number(t) : null;
  };
  const rows = [];
  for (const tr of all("tr", gradesTable)) {
    if (tr === header || !dom.first("td", tr) || dom.get(tr, "classList").contains("grades-course-total")) continue;
    const cells = cellsOf(tr);
    if (cells.length < 4) continue;
    const title = textOf(cells[0]);
    if (title === "" || /^(?:homework )?(?:totals?|average)$/i.test(title)) continue;
    let id = title.replace(/ /g, "_");
    const link = dom.first("a[href]", cells[0]);
    const linked = link ? addressOf(dom.attr(link, "href")) : null;
    if (linked) {
      const segments = linked.pathname.split("/").filter((s) => s !== "");
      if (segments.length > 0) {
        try {
          id = decodeURIComponent(segments[segments.length - 1]);
        } catch (e) {
          id = segments[segments.length - 1];
        }
      }
    }
    const whole = textOf(tr);
    const final = /final (?:score|grade)|成绩已最终确定/i.test(whole);
    rows.push({
      external_assignment: id,
      title,
      task_kind: "assignment",
      status: final ? "graded" : /not (?:yet )?open/i.test(whole) ? "not_open" : /\bclosed\b/i.test(whole) ? "closed" : "unknown",
      score: number(cells[scoreColumn]),
      points_possible: number(cells[outOfColumn]),
      score_published: final,
      graded_at: null,
      updated_at: null,
    });
  }
  // The read-only course overview; its authenticating query stays inside
  // the browser.
  const overviewAvailable = all("a[href]").some((a) => {
    const u = addressOf(dom.attr(a, "href"));
    return !!u && u.pathname.replace(/\/$/, "") === prefix;
  });
  return {student_view: true, external_course: course, source_url: here, rows, overview_available: overviewAvailable};
})()
