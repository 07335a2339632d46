// Shared by the page control scripts: what counts as shown, a control's
// caption, and the words that mark a step the browser must never take.
const visible = (e) => {
  if (!e || e.getClientRects().length === 0 || getComputedStyle(e).visibility === "hidden") return false;
  for (let n = e; n && n.nodeType === 1; n = n.parentElement) {
    if (n.hasAttribute("hidden") || n.hasAttribute("inert") || n.getAttribute("aria-hidden") === "true") return false;
  }
  return true;
};
const text = (e) => (e ? ((e.innerText || "") + "").replace(/\s+/g, " ").trim() : "");
const label = (e) => ((e.getAttribute("aria-label") || e.getAttribute("title") || text(e)) + "").trim();
const mutationWords = /\b(submit|start|begin|register|book|reserve|join|accept|upload|send|save|delete|reset|enroll|purchase|pay)\b/i;
const assessmentWords = /\b(quiz|exam|assessment|attempt|tRAT|iRAT|readiness assurance|answers?|timer|consent|permission|terms|privacy agreement)\b/i;
const controls = () => Array.from(document.querySelectorAll("button, a, [role=button], [role=tab], input[type=submit]")).filter(visible);
const courseCodes = (t) => {
  const codes = [];
  for (const m of ((t || "") + "").matchAll(/\b([A-Z]{2,6})\s*(\d{3})(?!\d)/ig)) {
    const code = (m[1] + m[2]).toUpperCase();
    if (!codes.includes(code)) codes.push(code);
  }
  return codes;
};
