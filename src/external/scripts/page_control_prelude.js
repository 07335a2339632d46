// Shared by the page control scripts: what counts as shown, a control's
// caption, and the words that mark a step the browser must never take.
const visible = (e) => {
  if (!e || !dom.laidOut(e) || getComputedStyle(e).visibility === "hidden") return false;
  for (let n = e; n && dom.get(n, "nodeType") === 1; n = dom.parent(n)) {
    if (dom.hasAttr(n, "hidden") || dom.hasAttr(n, "inert") || dom.attr(n, "aria-hidden") === "true") return false;
  }
  return true;
};
const text = (e) => (e ? ((dom.innerText(e) || "") + "").replace(/\s+/g, " ").trim() : "");
const label = (e) => ((dom.attr(e, "aria-label") || dom.attr(e, "title") || text(e)) + "").trim();
const mutationWords = /\b(submit|start|begin|register|book|reserve|join|accept|upload|send|save|delete|reset|enroll|purchase|pay)\b/i;
const assessmentWords = /\b(quiz|exam|assessment|attempt|tRAT|iRAT|readiness assurance|answers?|timer|consent|permission|terms|privacy agreement)\b/i;
const controls = (root) => dom.all("button, a, [role=button], [role=tab], input[type=submit]", root).filter(visible);
const courseCodes = (t) => {
  const codes = [];
  for (const m of ((t || "") + "").matchAll(/\b([A-Z]{2,6})\s*(\d{3})(?!\d)/ig)) {
    const code = (m[1] + m[2]).toUpperCase();
    if (!codes.includes(code)) codes.push(code);
  }
  return codes;
};
