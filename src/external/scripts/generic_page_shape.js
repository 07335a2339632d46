// The labelled controls of a page no reader recognised, for diagnosis.
(() => {
  const shown = (e) => dom.laidOut(e) && getComputedStyle(e).visibility !== "hidden";
  const captionOf = (e) => ((dom.attr(e, "aria-label") || dom.attr(e, "title") || dom.innerText(e) || "") + "").trim();
  const controls = dom.all("button, a, [role=button], [role=tab], [title], div, span")
    .filter((e) => shown(e) && /^(?:Exercises|Assignments|Tasks|Levels|Select a level|Lessons|Completed|Submit Score)$/i.test(captionOf(e)))
    .slice(0, 20)
    .map((e) => ({tag: dom.tag(e).toLowerCase(), label: captionOf(e), cursor: getComputedStyle(e).cursor}));
  return {
    generic_shape: {
      ready: dom.readyState(),
      visibility: dom.get(document, "visibilityState"),
      body_characters: ((dom.body() && dom.innerText(dom.body())) || "").length,
      controls,
    },
  };
})()
