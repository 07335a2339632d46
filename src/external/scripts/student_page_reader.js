// Reads what a student sees on a platform without a fixed reader: the
// kind of page, its task rows and whether the list is known complete.
// Only what the page states counts; hidden text counts as nothing.
(() => {
  const visible = (e) => {
    if (!e || !dom.laidOut(e) || getComputedStyle(e).visibility === "hidden") return false;
    for (let n = e; n && dom.get(n, "nodeType") === 1; n = dom.parent(n)) {
      if (dom.hasAttr(n, "hidden") || dom.attr(n, "aria-hidden") === "true") return false;
    }
    return true;
  };
  const squash = (t) => ((t || "") + "").replace(/\s+/g, " ").trim();
  const text = (e) => (visible(e) ? squash(dom.innerText(e)) : "");
  const redact = (t) => ((t || "") + "")
    .replace(/[\w.+-]+@[\w-]+(?:\.[\w-]+)*\.[A-Za-z]{2,}/g, "[email]")
    .replace(/\b(access code|password|token)\s*[:=]\s*\S+/gi, "$1: [redacted]");
  // Only https without credentials, reduced to origin and path: queries
  // and fragments never leave the page.
  const httpsAddress = (href) => {
    try {
      const u = new URL(href, location.href);
      return u.protocol === "https:" && u.username === "" && u.password === "" ? u : null;
    } catch (e) {
      return null;
    }
  };
  const safe = (href) => {
    const u = httpsAddress(href);
    return u ? u.origin + u.pathname : null;
  };
  const all = (selector, root) => dom.all(selector, root);
  const shown = (selector, root) => all(selector, root).filter(visible);

  const body = text(dom.body());
  const title = redact(dom.title()).slice(0, 1400);
  const url = safe(location.href);
  const about = {source_url: url, page_title: title};

  if (/access code required/i.test(body)) return {login: true, page_type: "access_code", ...about};
  if (shown("input[type=password]").length > 0
      || /session (?:has )?expired|authentication required|please (?:log|sign) in to (?:access|continue)/i.test(body)) {
    return {login: true, page_type: "login", ...about};
  }
  if (shown("iframe").some((f) => ((dom.attr(f, "src") || "") + "").includes("captcha"))
      || /verify you are human|access denied|checking your browser/i.test(body)) {
    return {blocked: true, ...about};
  }

  const headings = shown("h1, h2, h3, [role=heading]").map(text).filter((t) => t !== "");
  const headingText = title + " " + headings.join(" ");
  if (/instructor dashboard|teacher dashboard|manage students|grade submissions/i.test(headingText)) return {blocked: true, ...about};
  const signedIn = /\blogged in as\b|\blog out\b|\blogout\b|\bsign out\b/i.test(body);

  let kind = "unknown";
  if (/gradebook|my grades|your grades/i.test(headingText)) kind = "gradebook";
  else if (/assignments|homework sets|exercises|lessons|task list/i.test(headingText)) kind = "assignment_list";
  else if (/\bregistration\b|\bsign[ -]?up\b|join classes|join as:/i.test(headingText + " " + body.slice(0, 6000))) kind = "registration_page";
  else if (/calendar/i.test(headingText)) kind = "calendar";
  else if (/assignment|problem set|homework/i.test(headingText)) kind = "assignment_detail";
  else if (/course dashboard|my courses/i.test(headingText)) kind = "course_dashboard";

  const statusOf = (t) => {
    if (/not submitted|no submission/i.test(t)) return "not_submitted";
    if (/not (?:yet )?open|opens on/i.test(t)) return "not_open";
    if (/in progress/i.test(t)) return "in_progress";
    if (/\bsubmitted\b/i.test(t)) return "submitted";
    if (/^\s*completed?\s*$/i.test(t) || /status:\s*completed?\b/i.test(t)
        || /\d+\s*\/\s*\d+\s+(?:tasks?|questions?|exercises?)\s+completed\b/i.test(t)) return "completed";
    if (/\bclosed\b/i.test(t)) return "closed";
    if (/\bopen\b/i.test(t)) return "open";
    return "unknown";
  };

  const rows = [];
  const numbered = new Map(); // row -> its exercise number
  const seen = new Set();
  const full = () => rows.length >= 200;
  const firstLink = (e) => (dom.matches(e, "a[href]") ? [e] : []).concat(shown("a[href]", e)).find((a) => visible(a) && safe(dom.attr(a, "href")));
  const identifier = /^[A-Za-z0-9:_-]{1,160}$/;
  // Explicit item identifiers only, read before any redaction; never an
  // authentication parameter.
  const nativeKey = (e, link) => {
    for (const name of ["data-assignment-id", "data-task-id", "data-exercise-id"]) {
      const value = dom.attr(e, name);
      if (value !== null && identifier.test(value)) return location.origin + "|" + name + "|" + value;
    }
    const u = link ? httpsAddress(dom.attr(link, "href")) : null;
    if (u) {
      for (const name of ["assignment_id", "task_id", "exercise_id", "item_id"]) {
        const value = u.searchParams.get(name);
        if (value !== null && identifier.test(value)) return u.origin + u.pathname + "|" + name + "|" + value;
      }
    }
    return null;
  };
  const addRow = (name, e, labels, cells) => {
    name = squash(name);
    const whole = text(e);
    if (full() || name === "" || name.length > 250 || whole === "" || whole.length > 3000) return;
    const evidence = redact(labels ? cells.map((c, i) => (labels[i] || "") + ": " + text(c)).join(" | ") : whole).slice(0, 1400);
    const pair = name + "\u0000" + evidence;
    if (seen.has(pair)) return;
    seen.add(pair);
    let status = statusOf(evidence);
    let progress = null;
    const counted = evidence.match(/(\d+)\s*\/\s*(\d+)\s+(?:tasks?|questions?|exercises?)\s+(?:complete|completed)/i);
    if (counted) {
      const done = Number(counted[1]);
      const total = Number(counted[2]);
      progress = {completed: done, total, explicit: true};
      status = total <= 0 || done > total ? "unknown" : done < total ? "in_progress" : "completed";
    }
    const link = firstLink(e);
    const strong = /\bdue\b|deadline|\bstatus\b|\bsubmitted\b|\bprogress\b|(?:tasks?|questions?) complete/i.test(evidence);
    const published = kind === "gradebook" && /\b(?:published|released)\b/i.test(evidence)
      && !!labels && labels.some((l) => /score|grade/i.test(l));
    let fraction = null;
    if (labels) {
      const column = labels.findIndex((l) => /^(?:score|grade)$/i.test(l));
      const cell = column >= 0 && cells[column] ? text(cells[column]) : "";
      const parts = cell.match(/^(\d+(?:\.\d+)?)\s*\/\s*(\d+(?:\.\d+)?)$/);
      if (parts) fraction = [Number(parts[1]), Number(parts[2])];
    }
    const graded = published && !!fraction;
    const dates = [];
    if (labels) {
      cells.forEach((c, i) => {
        const l = labels[i] || "";
        const field = /late|close/i.test(l) ? "close_at" : /due|deadline/i.test(l) ? "due_at" : /open|release/i.test(l) ? "open_at" : null;
        if (!field) return;
        const values = shown("time[datetime]", c).map((t) => dom.attr(t, "datetime"));
        if (values.length > 0) dates.push({field, values});
      });
    }
    if (graded) status = "graded";
    rows.push({
      title: redact(name),
      native_item_key: nativeKey(e, link),
      source_url: link ? safe(dom.attr(link, "href")) : url,
      evidence_text: evidence,
      confidence: strong || published ? "HIGH" : "MEDIUM",
      status,
      completion_explicit: ["submitted", "completed", "not_submitted"].includes(status),
      progress,
      score: graded ? fraction[0] : null,
      points_possible: graded ? fraction[1] : null,
      score_published: graded,
      date_evidence: dates,
    });
  };

  // Tables whose header names the task column.
  for (const table of shown("table, [role=table]")) {
    const header = all("thead tr, [role=row]", table)[0] || all("tr", table).find((tr) => dom.first("th", tr));
    if (!header) continue;
    const labels = all("th, td, [role=columnheader]", header).map(text);
    const column = labels.findIndex((l) => /assignment|task|exercise|name|title/i.test(l));
    if (column < 0) continue;
    for (const row of shown("tr, [role=row]", table)) {
      if (row === header || dom.closest(row, "thead")) continue;
      const cells = dom.children(row).filter((c) => /^(?:TD|TH)$/.test(dom.tag(c)) || /^(?:cell|gridcell|rowheader|columnheader)$/.test(dom.attr(c, "role") || ""));
      if (cells[column]) addRow(text(cells[column]), row, labels, cells);
    }
  }

  // List items that speak of work.
  const itemSelector = "article, li, [role=listitem], section";
  for (const item of shown(itemSelector)) {
    if (dom.first("table, [role=table], " + itemSelector, item)) continue;
    if (!/assignment|exercise|problem set|\btask\b|\bdue\b|deadline/i.test(text(item))) continue;
    const named = shown("h1, h2, h3, h4, [role=heading]", item)[0] || shown("a", item)[0];
    if (named) addRow(text(named), item);
  }

  // Numbered exercise cards, only where the page states the requirement.
  // Levels are never activated; no site identifiers or hidden state.
  const requirementNode = shown("p, div, span").find((e) => {
    const t = text(e);
    return t.length < 450 && /\b(?:complete|following|required)\b.{0,160}\bexercises\b.{0,100}\b(?:course credit|required)\b/i.test(t);
  });
  const requirement = requirementNode ? text(requirementNode) : "";
  if (kind === "assignment_list" && requirement !== "") {
    for (const badge of shown("button, [role=button], a, div, span")) {
      if (full()) break;
      const number = text(badge);
      if (!/^\d{1,3}$/.test(number)) continue;
      let card = badge;
      for (let up = 0; up < 3; up++) {
        card = dom.parent(card);
        if (!card) break;
        const t = text(card);
        const shaped = t.length <= 280 ? t.match(/^(\d{1,3})\s*(\p{L}.*)$/u) : null;
        if (!shaped || shaped[1] !== number) continue;
        const name = shaped[2];
        if (/submit|start|reset|delete|score|password|token/i.test(name)) break;
        if (/\d+\D+\d+/.test(t)) break;
        if (rows.some((r) => r.title === redact(name))) break;
        const proofs = [card, ...all("[aria-label], img[alt], [role=status]", card)].filter(visible).flatMap((e) => [
          dom.attr(e, "aria-label"), dom.tag(e) === "IMG" ? dom.attr(e, "alt") : null,
          dom.attr(e, "role") === "status" ? text(e) : null,
        ]).map(squash);
        const proof = proofs.find((p) => /^(?:status:\s*)?(?:complete|completed|submitted|not submitted)$/i.test(p)) || null;
        const said = proof ? proof.replace(/^status:\s*/i, "") : "";
        const status = !proof ? "unknown" : /^not submitted$/i.test(said) ? "not_submitted"
          : /^submitted$/i.test(said) ? "submitted" : "completed";
        const row = {
          title: redact(name),
          native_item_key: null,
          source_url: url,
          evidence_text: redact("Exercise: " + name + " | Requirement: " + requirement + (proof ? " | Status: " + proof : "")).slice(0, 1400),
          confidence: "HIGH",
          status,
          completion_explicit: !!proof,
          progress: null,
          score: null,
          points_possible: null,
          score_published: false,
          date_evidence: [],
        };
        rows.push(row);
        numbered.set(row, Number(number));
        break;
      }
    }
  }

  // A booking page is one requirement, not one task per slot; availability
  // counts and a generic signed-up link prove nothing about the student.
  if (kind === "registration_page" && rows.length === 0) {
    const paragraphs = shown("p").map(text).filter((t) => t !== "" && t.length < 1400);
    const shortest = (pattern) => paragraphs.filter((t) => pattern.test(t)).sort((a, b) => a.length - b.length)[0];
    const deadline = shortest(/deadline\s+to\s+(?:sign[ -]?up|register|book)|registration deadline/i);
    const needed = shortest(/please sign[ -]?up|must register|registration (?:is )?required|must book/i);
    if (deadline && needed) {
      const dates = [];
      for (const table of shown("table")) {
        const heads = all("th", table).map((th) => squash(dom.textContent(th)).toLowerCase());
        if (!heads.includes("date") || !heads.includes("time")) continue;
        for (const m of text(table).matchAll(/\b20\d{2}-\d{2}-\d{2}\b/g)) {
          if (dates.length < 31 && !dates.includes(m[0])) dates.push(m[0]);
        }
      }
      rows.push({
        title: redact(headings[0] || title) + " · Sign up",
        source_url: url,
        action_type: "registration",
        evidence_text: redact(needed + " | " + deadline).slice(0, 1400),
        confidence: "HIGH",
        status: "unknown",
        completion_explicit: false,
        progress: null,
        score: null,
        score_published: false,
        event_dates: dates,
      });
    }
  }

  if (kind === "assignment_detail" && rows.length === 0) {
    const main = dom.first("main, [role=main]") || dom.body();
    if (main) addRow(headings[0] || title, main);
  }

  const unsafeWords = /submit|start|attempt|join|register|accept|book|reserve|edit|delete|reset|logout|instructor/i;
  const navigation = shown("a[href]").find((a) => {
    const u = httpsAddress(dom.attr(a, "href"));
    if (!u || u.origin !== location.origin) return false;
    const caption = squash(dom.attr(a, "aria-label") || text(a));
    return /^(?:my |view |all )?(?:assignments|exercises|tasks|homework|grades|gradebook)$/i.test(caption)
      && !unsafeWords.test(caption) && !unsafeWords.test(u.pathname) && u.origin + u.pathname !== url;
  });
  const listNavigation = navigation ? safe(dom.attr(navigation, "href")) : null;

  const academic = rows.length > 0 || ["registration_page", "assignment_list", "gradebook", "calendar"].includes(kind) || !!listNavigation;
  if (!academic && body.length < 2000) return {pending: true, page_type: kind, ...about};

  const totals = body.match(/showing\s+1\s*(?:-|to)\s*(\d+)\s+of\s+(\d+)\s+(?:assignments|tasks|exercises)/i);
  const empty = /no (?:current |active )?(?:assignments|tasks|exercises)\b/i.test(body);
  const controlLabels = shown("button, a, [role=button], input[type=submit], input[type=button]")
    .map((c) => squash(dom.attr(c, "aria-label") || (dom.tag(c) === "INPUT" ? dom.value(c) : text(c))));
  const finite = requirement !== "" && headings.some((h) => /^exercises$/i.test(h))
    && /following standalone exercises/i.test(requirement) && rows.length > 0
    && rows.every((r, i) => numbered.get(r) === i + 1)
    && controlLabels.some((l) => /^submit score$/i.test(l));
  const complete = kind === "assignment_list" && !dom.first("[aria-expanded=false]")
    && !controlLabels.some((l) => /^(?:next|load more|show more|filter)$/i.test(l))
    && ((!!totals && totals[1] === totals[2] && Number(totals[2]) === rows.length) || (empty && rows.length === 0) || finite);
  const visibleTotal = totals ? Number(totals[2]) : empty ? 0 : finite ? rows.length : null;

  // Structure overrides an unhelpful title; a standalone date is never a
  // task and a lesson catalogue is never required work.
  if (rows.length > 0 && kind === "unknown") kind = "assignment_list";

  const roles = ["TITLE"];
  if (rows.some((r) => /\bdue\b|deadline/i.test(r.evidence_text))) roles.push("DUE_AT");
  if (rows.some((r) => /\bopens?\b|release date/i.test(r.evidence_text))) roles.push("OPEN_AT");
  if (rows.some((r) => r.status !== "unknown")) roles.push("STATUS");
  if (rows.some((r) => r.progress)) roles.push("PROGRESS");
  if (rows.some((r) => r.score_published)) roles.push("SCORE", "POINTS");
  if (rows.some((r) => r.source_url !== url)) roles.push("ACTION_LINK");

  return {
    student_view: academic,
    page_type: kind,
    page_title: title,
    source_url: url,
    rows,
    field_roles: roles,
    authenticated_student_context: signedIn,
    personal_grade_view: signedIn && kind === "gradebook" && /my grades|your grades|your scores/i.test(headingText),
    list_navigation: listNavigation,
    task_inventory: {
      complete,
      visible_total: visibleTotal,
      basis: finite ? "explicit_finite_required_exercise_list" : "explicit_total",
    },
    course_headings: headings.filter((h) => /\b[A-Z]{2,6} ?\d{3}\b/.test(h)).map(redact).slice(0, 10),
  };
})()
