// The problem sets of a WeBWorK course overview, live or fetched. Status
// comes from what the student is shown, never from a score.
(() => {
  if (document.querySelector("input[type=password]")) return {login: true};
  // A fetched copy is never laid out, and there inner text runs table
  // cells together ("HW3Completed"); so outside a layout, cells and blocks
  // are kept apart by a space.
  const spaced = (n) => n.nodeType === 3 ? n.nodeValue
    : n.nodeType !== 1 || /^(?:SCRIPT|STYLE|TEMPLATE)$/.test(n.tagName) ? ""
    : /^(?:TD|TH|TR|P|DIV|LI|BR|TABLE|TBODY|THEAD|UL|OL|H[1-6])$/.test(n.tagName)
      ? " " + Array.from(n.childNodes).map(spaced).join("") + " "
      : Array.from(n.childNodes).map(spaced).join("");
  const textOf = (e) => ((e.getClientRects().length > 0 ? e.innerText : spaced(e)) || "").replace(/\s+/g, " ").trim();
  const rows = [];
  for (const table of Array.from(document.querySelectorAll("table"))) {
    for (const tr of Array.from(table.querySelectorAll("tr"))) {
      const cells = Array.from(tr.children).filter((c) => c.tagName === "TD" || c.tagName === "TH");
      if (cells.length < 2 || tr.closest("thead") || !cells.some((c) => c.tagName === "TD")) continue;
      const linked = cells.find((c) => Array.from(c.querySelectorAll("a[href]")).some((a) => a.getAttribute("href").includes("/webwork2/")));
      const nameCell = linked || cells.find((c) => textOf(c) !== "" && !c.querySelector("input"));
      if (!nameCell) continue;
      const title = textOf(nameCell);
      if (title === "") continue;
      let id = title.replace(/ /g, "_");
      const link = linked ? Array.from(linked.querySelectorAll("a[href]")).find((a) => a.getAttribute("href").includes("/webwork2/")) : null;
      if (link) {
        try {
          const segments = new URL(link.getAttribute("href"), location.href).pathname.split("/").filter((s) => s !== "");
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
