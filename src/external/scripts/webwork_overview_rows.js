// The problem sets of a WeBWorK course overview, live or fetched. Status
// comes from what the student is shown, never from a score.
(() => {
  if (dom.first("input[type=password]")) return {login: true};
  // A fetched copy is never laid out, and there inner text runs table
  // cells together ("HW3Completed"); so outside a layout, cells and blocks
  // are kept apart by a space.
  const inside = (n) => Array.from(dom.get(n, "childNodes")).map(spaced).join("");
  const spaced = (n) => dom.get(n, "nodeType") === 3 ? dom.get(n, "nodeValue")
    : dom.get(n, "nodeType") !== 1 || /^(?:SCRIPT|STYLE|TEMPLATE)$/.test(dom.tag(n)) ? ""
    : /^(?:TD|TH|TR|P|DIV|LI|BR|TABLE|TBODY|THEAD|UL|OL|H[1-6])$/.test(dom.tag(n)) ? " " + inside(n) + " "
    : inside(n);
  const textOf = (e) => ((dom.laidOut(e) ? dom.innerText(e) : spaced(e)) || "").replace(/\s+/g, " ").trim();
  const rows = [];
  for (const table of dom.all("table")) {
    for (const tr of dom.all("tr", table)) {
      const cells = dom.children(tr).filter((c) => dom.tag(c) === "TD" || dom.tag(c) === "TH");
      if (cells.length < 2 || dom.closest(tr, "thead") || !cells.some((c) => dom.tag(c) === "TD")) continue;
      const linked = cells.find((c) => dom.all("a[href]", c).some((a) => dom.attr(a, "href").includes("/webwork2/")));
      const nameCell = linked || cells.find((c) => textOf(c) !== "" && !dom.first("input", c));
      if (!nameCell) continue;
      const title = textOf(nameCell);
      if (title === "") continue;
      let id = title.replace(/ /g, "_");
      const link = linked ? dom.all("a[href]", linked).find((a) => dom.attr(a, "href").includes("/webwork2/")) : null;
      if (link) {
        try {
          const segments = new URL(dom.attr(link, "href"), location.href).pathname.split("/").filter((s) => s !== "");
          id = decodeURIComponent(segments[segments.length - 1]);
        } catch (e) {
          continue;
        }
      }
      const whole = textOf(tr);
      let status = "unknown";
      if (/not (?:yet )?open|opens on|will open/i.test(whole)) status = "not_open";
      else if (/not (?:yet )?(?:completed|submitted)|no submission/i.test(whole)) status = "not_submitted";
      else if (/\bcompleted\b/i.test(whole)) status = "completed";
      else if (/\bsubmitted\b/i.test(whole)) status = "submitted";
      else if (/closed/i.test(whole)) status = "closed";
      else if (/open|due on|due date/i.test(whole)) status = "in_progress";
      if (status === "unknown") continue;
      rows.push({external_assignment: id, title, status, availability_text: whole.slice(0, 700)});
    }
  }
  return {overview: true, rows};
})()
