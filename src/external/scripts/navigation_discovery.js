// Ranks the page's structural navigation controls toward the student's task
// list. It follows no site recipe and never uses identifiers or classes.
const shown = (e) => {
  if (e.getClientRects().length === 0 || getComputedStyle(e).visibility === "hidden") return false;
  return !e.closest("[hidden], [aria-hidden=true]");
};
const captionOf = (e) => ((e.getAttribute("aria-label") || e.getAttribute("title") || e.innerText || "") + "").replace(/\s+/g, " ").trim();
const unsafeWords = /\b(submit|start|delete|register|enroll|book|reserve|join|accept|upload|send|save|reset|logout|attempt|instructor|admin)\b/i;
const workWords = /\b(assignments|exercises|tasks|homework|problem sets|upcoming work|assessments|deadlines)\b/i;
const catalogueWords = /\b(levels|lessons|coursework|activities)\b|select a level/i;
const want = expected && typeof expected === "object" && expected.kind ? expected : null;
const seen = Array.isArray(visited) ? visited : [];
const linksLeft = typeof remainingLinks === "number" ? remainingLinks : null;
const candidates = [];
for (const e of Array.from(document.querySelectorAll("button, [role=tab], [role=button], a, [aria-expanded], [aria-label], [title], div, span"))) {
  if (!shown(e) || e.closest("form") || e.getAttribute("aria-disabled") === "true" || e.disabled) continue;
  const caption = captionOf(e);
  if (caption === "" || caption.length > 80 || /\d/.test(caption) || unsafeWords.test(caption)) continue;
  if (!workWords.test(caption) && !catalogueWords.test(caption)) continue;
  if (e.querySelector("input, textarea, form") || e.children.length > 4) continue;
  const role = e.getAttribute("role");
  const structural = e.tagName === "BUTTON" || e.tagName === "A" || role === "tab" || role === "button" || e.hasAttribute("aria-expanded");
  if (!structural && getComputedStyle(e).cursor !== "pointer") continue;
  let found;
  if (role === "tab") found = {kind: "SELECT_TAB", label: caption, role: "tab"};
  else if (e.hasAttribute("aria-expanded")) found = {kind: "EXPAND_LIST", label: caption, role: "disclosure"};
  else found = {kind: "SELECT_TAB", label: caption, role: e.tagName === "BUTTON" ? "button" : "navigation"};
  const href = e.tagName === "A" ? e.getAttribute("href") : null;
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
  const selected = e.getAttribute("aria-selected") === "true" || e.getAttribute("aria-expanded") === "true";
  if (!want && (selected || seen.includes(caption.toLowerCase()))) continue;
  let score = workWords.test(caption) ? 8 : 2;
  if (found.role === "tab") score += 4;
  if (found.role === "disclosure") score += 2;
  if (e.closest("nav, [role=navigation], [role=tablist]")) score += 3;
  if (e.tagName === "A") score += 1;
  if (/lessons/i.test(caption)) score -= 2;
  candidates.push({element: e, target: found, score, selected});
}
candidates.sort((a, b) => b.score - a.score || a.target.label.localeCompare(b.target.label));
let kept = candidates;
if (want) {
  kept = candidates.filter((c) => c.target.label.toLowerCase() === ((want.label || "") + "").toLowerCase()
    && c.target.kind === want.kind && (!want.url || c.target.url === want.url));
  // Same-labelled siblings are never guessed between.
  if (kept.length > 1 && !kept.every((c) => c.element.contains(kept[0].element) || kept[0].element.contains(c.element))) return null;
}
if (kept.length === 0) return null;
const first = kept[0];
if (first.target.kind === "FOLLOW_LINK") return first.target;
if (!first.selected) {
  for (const type of ["mousedown", "mouseup", "click"]) {
    first.element.dispatchEvent(new MouseEvent(type, {bubbles: true, cancelable: true, button: 0}));
  }
}
return first.target;
