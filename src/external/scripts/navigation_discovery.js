// Ranks the page's structural navigation controls toward the student's task
// list. It follows no site recipe and never uses identifiers or classes.
const shown = (e) => {
  if (!dom.laidOut(e) || getComputedStyle(e).visibility === "hidden") return false;
  return !dom.closest(e, "[hidden], [aria-hidden=true]");
};
const captionOf = (e) => ((dom.attr(e, "aria-label") || dom.attr(e, "title") || dom.innerText(e) || "") + "").replace(/\s+/g, " ").trim();
const unsafeWords = /\b(submit|start|delete|register|enroll|book|reserve|join|accept|upload|send|save|reset|logout|attempt|instructor|admin)\b/i;
const workWords = /\b(assignments|exercises|tasks|homework|problem sets|upcoming work|assessments|deadlines)\b/i;
const catalogueWords = /\b(levels|lessons|coursework|activities)\b|select a level/i;
const want = expected && typeof expected === "object" && expected.kind ? expected : null;
const seen = Array.isArray(visited) ? visited : [];
const linksLeft = typeof remainingLinks === "number" ? remainingLinks : null;
const candidates = [];
for (const e of dom.all("button, [role=tab], [role=button], a, [aria-expanded], [aria-label], [title], div, span")) {
  if (!shown(e) || dom.closest(e, "form") || dom.attr(e, "aria-disabled") === "true" || dom.disabled(e)) continue;
  const caption = captionOf(e);
  if (caption === "" || caption.length > 80 || /\d/.test(caption) || unsafeWords.test(caption)) continue;
  if (!workWords.test(caption) && !catalogueWords.test(caption)) continue;
  if (dom.first("input, textarea, form", e) || dom.children(e).length > 4) continue;
  const tag = dom.tag(e);
  const role = dom.attr(e, "role");
  const structural = tag === "BUTTON" || tag === "A" || role === "tab" || role === "button" || dom.hasAttr(e, "aria-expanded");
  if (!structural && getComputedStyle(e).cursor !== "pointer") continue;
  let found;
  if (role === "tab") found = {kind: "SELECT_TAB", label: caption, role: "tab"};
  else if (dom.hasAttr(e, "aria-expanded")) found = {kind: "EXPAND_LIST", label: caption, role: "disclosure"};
  else found = {kind: "SELECT_TAB", label: caption, role: tag === "BUTTON" ? "button" : "navigation"};
  const href = tag === "A" ? dom.attr(e, "href") : null;
  if (href !== null && !href.startsWith("#")) {
    if (linksLeft !== null && linksLeft <= 0) continue;
    let u;
    try {
      u = new URL(href, location.href);
    } catch (err) {
      continue;
    }
    if (u.protocol !== "https:" || u.origin !== location.origin || u.username || u.password || u.search) continue;
    let path;
    try {
      path = decodeURIComponent(u.pathname);
    } catch (err) {
      continue;
    }
    if (unsafeWords.test(path.replace(/[\/_-]/g, " "))) continue;
    found = {kind: "FOLLOW_LINK", label: caption, role: "link", url: u.origin + u.pathname};
  }
  const selected = dom.attr(e, "aria-selected") === "true" || dom.attr(e, "aria-expanded") === "true";
  if (!want && (selected || seen.includes(caption.toLowerCase()))) continue;
  let score = workWords.test(caption) ? 8 : 2;
  if (found.role === "tab") score += 4;
  if (found.role === "disclosure") score += 2;
  if (dom.closest(e, "nav, [role=navigation], [role=tablist]")) score += 3;
  if (tag === "A") score += 1;
  if (/lessons/i.test(caption)) score -= 2;
  candidates.push({element: e, target: found, score, selected});
}
candidates.sort((a, b) => b.score - a.score || a.target.label.localeCompare(b.target.label));
let kept = candidates;
if (want) {
  kept = candidates.filter((c) => c.target.label.toLowerCase() === ((want.label || "") + "").toLowerCase()
    && c.target.kind === want.kind && (!want.url || c.target.url === want.url));
  // Same-labelled siblings are never guessed between.
  if (kept.length > 1 && !kept.every((c) => dom.contains(c.element, kept[0].element) || dom.contains(kept[0].element, c.element))) return null;
}
if (kept.length === 0) return null;
const first = kept[0];
if (first.target.kind === "FOLLOW_LINK") return first.target;
if (!first.selected) {
  for (const type of ["mousedown", "mouseup", "click"]) {
    dom.dispatch(first.element, new MouseEvent(type, {bubbles: true, cancelable: true, button: 0}));
  }
}
return first.target;
