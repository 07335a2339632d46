// Reads a platform's course list; only links that go nowhere but another
// page of the same site are offered as safe.
const auth = classify("").auth;
const root = document.querySelector("main, [role=main]") || document.body;
const headings = Array.from(root.querySelectorAll("h1, h2, h3, [role=heading], [aria-label*=breadcrumb]"))
  .filter((h) => visible(h) && !h.closest("nav, aside, footer"));
const labels = headings.map(text).filter((t) => t.length < 300 && courseCodes(t).length > 0);
const primary = headings.filter((h) => /^H[12]$/.test(h.tagName) || h.getAttribute("aria-level") === "1").map(text);
const directory = primary.some((t) => /^(?:(?:my|all|current|your|past) )?courses$|^course (?:list|directory)$/i.test(t));
const clean = (t) => t.replace(/[^\s@<>()]+@[^\s@<>()]+\.[^\s@<>()]+/g, "[email]").slice(0, 300);
const sameSitePage = (a) => {
  try {
    const u = new URL(a.getAttribute("href") || "", location.href);
    return u.origin === location.origin && u.search === "" && u.hash === "" && !(a.getAttribute("href") || "").includes("#")
      ? u.href : null;
  } catch (e) {
    return null;
  }
};
const links = Array.from(root.querySelectorAll("a[href]")).filter((a) => visible(a) && courseCodes(label(a)).length > 0).slice(0, 100)
  .map((a) => {
    const l = label(a);
    const reference = sameSitePage(a);
    const safe = reference !== null && !mutationWords.test(l)
      && !assessmentWords.test(l.replace(/\b\d+\s+assessments?\b/gi, ""))
      && !a.closest("form") && !a.hasAttribute("download")
      && (!a.hasAttribute("role") || a.getAttribute("role") === "link");
    return {label: clean(l), course_codes: courseCodes(l), reference: reference || "", safe_link: safe};
  });
const more = controls().some((c) => !c.disabled && c.getAttribute("aria-disabled") !== "true"
    && /^(next(?: page)?|load more|show more|older|previous|past courses)$/i.test(label(c) || (c.value || "")));
const filters = Array.from(root.querySelectorAll("select, input[type=search], [aria-expanded=false]")).some(visible);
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
  ready: document.readyState,
  body_size: text(document.body).length,
};
