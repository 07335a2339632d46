// Reads the tasks of a practice platform class page. Visible civil times
// are kept as evidence, never turned into instants in this computer's
// time zone; a page still rendering its task list answers pending.
(() => {
  const page = location.pathname.match(/^\/c\/([^/]+)\/?$/);
  if (!page) return {unsupported: true};
  const squash = (t) => ((t || "") + "").replace(/\s+/g, " ").trim();
  const shown = (e) => !!e && dom.laidOut(e) && getComputedStyle(e).visibility !== "hidden";
  const textOf = (e) => squash(dom.innerText(e) || dom.textContent(e));
  const all = (selector, root) => dom.all(selector, root);
  const codeShape = /\b[A-Za-z]{2,5} ?\d{3}(?!\d)/;

  const titles = [];
  const offer = (t) => {
    t = squash(t);
    if (t !== "" && codeShape.test(t) && !titles.includes(t)) titles.push(t);
  };
  all("h1, h2, h3, h4, [role=heading]").filter(shown).forEach((h) => offer(textOf(h)));
  offer(dom.title());
  for (const bar of all("header, nav, [class*=breadcrumb]").filter(shown)) {
    all("*", bar).filter((e) => dom.children(e).length === 0 && shown(e)).forEach((e) => offer(textOf(e)));
  }
  if (titles.length === 0) return {pending: true};
  const courseTitle = titles.join(" ");
  let course = page[1];
  try {
    course = decodeURIComponent(page[1]);
  } catch (e) {
    // An undecodable identifier is kept as written.
  }

  // A score, weight or other percentage is no completion.
  const completeLabel = /^Complete(?:d)?(?:\s*:?\s*100(?:\.0+)?\s*%)?(?:$|(?=\s*(?:[·|]|Due\b|Available\b)))/i;
  const date = "((?:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|Sep(?:t(?:ember)?)?"
    + "|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?)\\.?\\s+\\d{1,2},?\\s+\\d{4},?\\s+(?:at\\s+)?\\d{1,2}:\\d{2}\\s*[AP]\\.?M\\.?)"
    + "(?:\\s+(UTC|GMT|EDT|EST|PDT|PST)\\b)?";
  const dateFields = [
    ["due_at", new RegExp("\\bDue\\b[\\s:]*(?:on\\s+|by\\s+)?" + date, "i")],
    ["close_at", new RegExp("\\bAvailable until\\b[\\s:]*" + date, "i")],
    ["open_at", new RegExp("\\b(?:Opens?|Available from)\\b[\\s:]*(?:on\\s+)?" + date, "i")],
  ];
  const datesOf = (t) => {
    const found = [];
    for (const [field, pattern] of dateFields) {
      const m = t.match(pattern);
      if (m) found.push({field, values: [m[1]], timezone: m[2] ? m[2].toUpperCase() : "UNKNOWN", precision: "minute"});
    }
    return found;
  };
  const progressOf = (t, pattern) => {
    const m = t.match(pattern);
    return m ? {completed: Number(m[1]), total: Number(m[2]), explicit: true} : null;
  };
  const settle = (status, progress) =>
    status !== "not_open" && status !== "not_submitted" && progress && progress.total > 0 && progress.completed === progress.total
      ? "completed" : status;
  const here = location.origin + location.pathname;
  const row = (id, title, status, source, availability, dates, progress) => ({
    external_assignment: id,
    title,
    status,
    task_kind: "assignment",
    source_url: source,
    due_at: null,
    close_at: null,
    open_at: null,
    date_evidence: dates,
    date_precision: {due_at: "minute", close_at: "minute", open_at: "minute"},
    progress,
    availability_text: availability,
    score: null,
    points_possible: null,
    score_published: false,
  });
  const moreControl = () => all("button, a, [role=button]").filter(shown)
    .some((c) => /^(?:load more|show more|next page)$/i.test(squash(dom.attr(c, "aria-label") || textOf(c))));

  const tiles = all("[data-testid=classroom-task-tile]").filter(shown);
  if (tiles.length > 0) {
    const rows = [];
    const ids = new Set();
    for (const tile of tiles) {
      const heading = all("h3[id^=task-tile-button-]", tile)[0];
      const description = all("[id^=task-tile-description-]", tile)[0];
      const id = dom.get(tile, "id");
      const title = heading ? textOf(heading) : "";
      if (!id || ids.has(id) || title === "" || !shown(description)) return {unsupported: true};
      ids.add(id);
      const said = textOf(description);
      let status = "unknown";
      if (completeLabel.test(said)) status = "completed";
      else if (/^(?:In progress|Attempts Remain)/i.test(said)) status = "in_progress";
      else if (/^(?:Get started|Optional)/i.test(said)) status = "open";
      else if (/^(?:Locked|Not (?:yet )?open)/i.test(said)) status = "not_open";
      else if (/^(?:Incomplete|Not (?:yet )?complete(?:d)?)/i.test(said)) status = "not_submitted";
      const progress = progressOf(said, /(\d+)\s*(?:\/|of)\s*(\d+)\s+tasks?\s+complete/i);
      // The site's task detail parameter is never turned into an address.
      rows.push(row(id, title, settle(status, progress), here, said.slice(0, 700), datesOf(said), progress));
    }
    const modules = all("[id^=topic-accordion-][id$=-header][aria-expanded]");
    const complete = modules.length > 0 && modules.every((m) => dom.attr(m, "aria-expanded") === "true")
      && !moreControl() && rows.every((r) => r.status !== "unknown");
    return {student_view: true, external_course: course, course_title: courseTitle, source_url: here, task_inventory: {complete}, rows};
  }

  const taskPath = new RegExp("^/c/" + page[1].replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "/(?:task|qs)/([^/]+)");
  const taskOf = (a) => {
    try {
      const u = new URL(dom.attr(a, "href"), location.href);
      const m = u.origin === location.origin ? u.pathname.match(taskPath) : null;
      return m ? {id: m[1], address: u.origin + u.pathname} : null;
    } catch (e) {
      return null;
    }
  };
  const taskIdsIn = (e) => new Set(all("a[href]", e).map(taskOf).filter((t) => t).map((t) => t.id));
  const marked = /\bDue\b|tasks? complete|In progress|Not (?:yet )?open/i;
  const rows = [];
  const done = new Set();
  for (const a of all("a[href]").filter(shown)) {
    const task = taskOf(a);
    if (!task || done.has(task.id)) continue;
    done.add(task.id);
    let card = a;
    for (let up = 0; up < 7; up++) {
      const next = dom.parent(card);
      if (!next || dom.tag(next) === "BODY" || dom.tag(next) === "MAIN" || taskIdsIn(next).size > 1) break;
      card = next;
      if (marked.test(textOf(card))) break;
    }
    const firstHeading = (e) => all("h2, h3, h4, h5, h6", e).map(textOf).find((t) => t !== "") || "";
    const title = firstHeading(a) || firstHeading(card) || textOf(a);
    const said = textOf(card);
    if (title === "" || !/\bDue\b|tasks? complete|In progress|Not (?:yet )?open|Get started|Complete(?:d)?/i.test(said)) continue;
    let status = "unknown";
    if (/not (?:yet )?open|locked|opens on/i.test(said)) status = "not_open";
    else if (/In progress/i.test(said)) status = "in_progress";
    else if (/Get started/i.test(said)) status = "open";
    const leaves = all("*", card).filter((e) => dom.children(e).length === 0 && shown(e)).map(textOf);
    if (leaves.some((t) => /^(?:Incomplete|Not (?:yet )?complete(?:d)?)$/i.test(t))) status = "not_submitted";
    if (status === "unknown" && leaves.some((t) => completeLabel.test(t))) status = "completed";
    const progress = progressOf(said, /(\d+)\s*\/\s*(\d+)\s+tasks?\s+complete/i);
    rows.push(row(task.id, title, settle(status, progress), task.address, said.slice(0, 700), datesOf(said), progress));
  }
  // The class page renders its title before its task list: no rows is
  // neither an empty list nor a failed sign-in.
  if (rows.length === 0) return {pending: true};
  const complete = all("h1, h2, h3, h4, h5, h6, [role=heading]").filter(shown).some((h) => textOf(h) === "All tasks") && !moreControl();
  return {student_view: true, external_course: course, course_title: courseTitle, source_url: here, task_inventory: {complete}, rows};
})()
