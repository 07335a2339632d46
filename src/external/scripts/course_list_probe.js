// Reads a platform's course list; only links that go nowhere but another
// page of the same site are offered as safe.
const auth = classify("").auth;
const root = dom.first("main, [role=main]") || dom.body();
const headings = dom.all("h1, h2, h3, [role=heading], [aria-label*=breadcrumb]", root)
  .filter((h) => visible(h) && !dom.closest(h, "nav, aside, footer"));
const labels = headings.map(text).filter((t) => t.length < 300 && courseCodes(t).length > 0);
const primary = headings.filter((h) => /^H[12]$/.test(dom.tag(h)) || dom.attr(h, "aria-level") === "1").map(text);
const directory = primary.some((t) => /^(?:(?:my|all|current|your|past) )?courses$|^course (?:list|directory)$/i.test(t));
const clean = (t) => t.replace(/[^\s@<>()]+@[^\s@<>()]+\.[^\s@<>()]+/g, "[email]").slice(0, 300);
const sameSitePage = (a) => {
  try {
    const u = new URL(dom.attr(a, "href") || "", location.href);
    return u.origin === location.origin && u.search === "" && u.hash === "" && !(dom.attr(a, "href") || "").includes("#")
      ? u.href : null;
  } catch (e) {
    return null;
  }
};
const links = dom.all("a[href]", root).filter((a) => visible(a) && courseCodes(label(a)).length > 0).slice(0, 100)
  .map((a) => {
    const l = label(a);
    const reference = sameSitePage(a);
    const safe = reference !== null && !mutationWords.test(l)
      && !assessmentWords.test(l.replace(/\b\d+\s+assessments?\b/gi, ""))
      && !dom.closest(a, "form") && !dom.hasAttr(a, "download")
      && (!dom.hasAttr(a, "role") || dom.attr(a, "role") === "link");
    return {label: clean(l), course_codes: courseCodes(l), reference: reference || "", safe_link: safe};
  });
const more = controls().some((c) => !dom.disabled(c) && dom.attr(c, "aria-disabled") !== "true"
    && /^(next(?: page)?|load more|show more|older|previous|past courses)$/i.test(label(c) || (dom.value(c) || "")));
const filters = dom.all("select, input[type=search], [aria-expanded=false]", root).some(visible);
const cleanLabels = labels.map(clean);
const allCodes = courseCodes(labels.join(" "));
return {
  page_kind: directory ? "COURSE_DIRECTORY" : "COURSE_OR_OTHER",
  reference: location.origin + location.pathname,
  reference_has_transient: location.search !== "" || location.hash !== "" || location.href.includes("#"),
  course_labels: cleanLabels,
  visible_course_codes: allCodes,
  course_links: links,
  list_complete: directory && !more && !filters && links.length < 100,
  unsafe_context: primary.some((t) => /start|begin|join|attempt|instructor|administration/i.test(t) && assessmentWords.test(t)),
  auth,
  ready: dom.readyState(),
  body_size: text(dom.body()).length,
};
