// The structure of a practice platform class page, for diagnosing a
// reader that found no tasks.
(() => {
  if (!/^\/c\/[^/]+\/?$/.test(location.pathname) || document.querySelector("input[type=password]")) return {};
  const squash = (t) => ((t || "") + "").replace(/\s+/g, " ").trim();
  const textOf = (e) => squash(e.innerText);
  const laidOut = (e) => e.getClientRects().length > 0;
  const shown = (e) => laidOut(e) && getComputedStyle(e).visibility !== "hidden";
  const pathOf = (a) => {
    try {
      return new URL(a.getAttribute("href"), location.href).pathname;
    } catch (e) {
      return "";
    }
  };
  const headings = Array.from(document.querySelectorAll("h1, h2, h3, h4, h5, h6")).filter(laidOut).map(textOf)
    .filter((t) => /task|problem|assignment|\b[A-Z]{2,5}\d{3}/i.test(t)).slice(0, 30);
  const links = Array.from(document.querySelectorAll("a[href]")).filter((a) => laidOut(a) && /^\/c\/[^/]+\/(task|qs)\//.test(pathOf(a)))
    .slice(0, 30)
    .map((a) => {
      const parent = a.parentElement;
      const container = parent ? parent.tagName.toLowerCase() + "." + ((typeof parent.className === "string" ? parent.className : "") || "") : "";
      return {text: textOf(a).slice(0, 250), path: pathOf(a), container};
    });
  const status = Array.from(document.querySelectorAll("p, span, li"))
    .filter((e) => laidOut(e) && e.children.length < 3)
    .map(textOf)
    .filter((t) => t.length < 250 && /tasks? complete|\bDue\b|In progress/i.test(t))
    .slice(0, 40);
  const tiles = Array.from(document.querySelectorAll("[data-testid=classroom-task-tile]"));
  const modules = Array.from(document.querySelectorAll("[id^=topic-accordion-][id$=-header][aria-expanded]"));
  return {
    student_task_structure: {
      headings,
      links,
      status,
      tile_count: tiles.length,
      visible_tile_count: tiles.filter(shown).length,
      module_count: modules.length,
      expanded_module_count: modules.filter((m) => m.getAttribute("aria-expanded") === "true").length,
    },
  };
})()
