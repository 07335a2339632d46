// The labelled controls of a page no reader recognised, for diagnosis.
(() => {
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
  const captionOf = (e) => ((e.getAttribute("aria-label") || e.getAttribute("title") || e.innerText || "") + "").trim();
  const controls = Array.from(document.querySelectorAll("button, a, [role=button], [role=tab], [title], div, span"))
    .filter((e) => shown(e) && /^(?:Exercises|Assignments|Tasks|Levels|Select a level|Lessons|Completed|Submit Score)$/i.test(captionOf(e)))
    .slice(0, 20)
    .map((e) => ({tag: e.tagName.toLowerCase(), label: captionOf(e), cursor: getComputedStyle(e).cursor}));
  return {
    generic_shape: {
      ready: document.readyState,
      visibility: document.visibilityState,
      body_characters: ((document.body && document.body.innerText) || "").length,
      controls,
    },
  };
})()
