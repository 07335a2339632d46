// The structure of a practice platform class page, for diagnosing a
// reader that found no tasks.
(() => {
  if (!/^\/c\/[^/]+\/?$/.test(location.pathname) || dom.first("input[type=password]")) return {};
  const squash = (t) => ((t || "") + "").replace(/\s+/g, " ").trim();
  const textOf = (e) => squash(dom.innerText(e));
  const laidOut = (e) => dom.laidOut(e);
  const shown = (e) => laidOut(e) && getComputedStyle(e).visibility !== "hidden";
  const pathOf = (a) => {
    try {
      return new URL(dom.attr(a, "href"), location.href).pathname;
    } catch (e) {
      return "";
    }
  };
  const headings = dom.all("h1, h2, h3, h4, h5, h6").filter(laidOut).map(textOf)
    .filter((t) => /task|problem|assignment|\b[A-Z]{2,5}\d{3}/i.test(t)).slice(0, 30);
  const links = dom.all("a[href]").filter((a) => laidOut(a) && /^\/c\/[^/]+\/(task|qs)\//.test(pathOf(a)))
    .slice(0, 30)
    .map((a) => {
      const parent = dom.parent(a);
      const className = parent ? dom.get(parent, "className") : "";
      const container = parent ? dom.tag(parent).toLowerCase() + "." + ((typeof className === "string" ? className : "") || "") : "";
      return {text: textOf(a).slice(0, 250), path: pathOf(a), container};
    });
  const status = dom.all("p, span, li")
    .filter((e) => laidOut(e) && dom.children(e).length < 3)
    .map(textOf)
    .filter((t) => t.length < 250 && /tasks? complete|\bDue\b|In progress/i.test(t))
    .slice(0, 40);
  const tiles = dom.all("[data-testid=classroom-task-tile]");
  const modules = dom.all("[id^=topic-accordion-][id$=-header][aria-expanded]");
  return {
    student_task_structure: {
      headings,
      links,
      status,
      tile_count: tiles.length,
      visible_tile_count: tiles.filter(shown).length,
      module_count: modules.length,
      expanded_module_count: modules.filter((m) => dom.attr(m, "aria-expanded") === "true").length,
    },
  };
})()
