// Reads the page's task-like texts in bounded slices; the browser calls
// again from next_offset until done. Addresses and secrets never leave.
const root = dom.first("main, [role=main]") || dom.body();
const titles = Array.isArray(taskTitles) ? taskTitles : [];
const redact = (t) => t
  .replace(/[\w.+-]+@[\w-]+(?:\.[\w-]+)*\.[A-Za-z]{2,}/g, "[email]")
  .replace(/\b(access code|password|token)\s*[:=]\s*\S+/gi, "$1: [redacted]")
  .replace(/https?:\/\/\S*/gi, "[source link]");
const nodes = dom.all("h1, h2, h3, p, tr, [role=row], li, [role=listitem], [role=status], div, span", root)
  .filter((e) => visible(e) && !dom.first("p, tr, li, [role=row], [role=listitem]", e));
const relevant = nodes.filter((e) => {
  if (dom.children(e).length >= 5) return false;
  const t = text(e);
  return /\b(due|deadline|sign.up|registration|assignment|exercise|task|required|progress|completed|showing|slots?)\b/i.test(t)
    || titles.includes(t);
});
const start = Math.max(0, Math.floor(Number(offset) || 0));
let size = 0;
let index = start;
const slices = [];
for (; index < relevant.length; index++) {
  const t = text(relevant[index]);
  if (t.length > 2400) {
    if (size + 32 > 8192) break;
    slices.push({oversized: true});
    size += 32;
    continue;
  }
  const r = redact(t);
  if (size + r.length > 8192) break;
  slices.push({text: r});
  size += r.length;
}
const enabledLabels = controls().filter((c) => !dom.disabled(c) && dom.attr(c, "aria-disabled") !== "true").map(label);
const labelsOf = (f) => (dom.attr(f, "aria-label") || dom.labels(f).map(text).join(" ")).slice(0, 100);
return {
  offset: start,
  next_offset: index,
  total_nodes: relevant.length,
  done: index >= relevant.length,
  characters: size,
  slices,
  pagination: {
    has_next: enabledLabels.some((l) => /^(?:next(?: page)?|load more|show more|older|upcoming|past)$/i.test(l)),
    load_more: enabledLabels.some((l) => /^(load more|show more)$/i.test(l)),
    page_number: null,
  },
  filters: dom.all("select, input[type=date]").filter(visible).map(labelsOf),
  hidden_sections: dom.all("[aria-expanded=false]").filter(visible).length,
  unread_task_tabs: dom.all("[role=tab][aria-selected=false]").map(label)
    .filter((l) => /assignments|tasks|upcoming|past/i.test(l) || /homework/i.test(l)),
  oversized: slices.some((s) => s.oversized === true),
};
