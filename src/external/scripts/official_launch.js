// Finds the one official external-tool launch on a Canvas course page; it
// clicks it only in launch mode and only for the target approved on probe.
if (location.origin !== canvasOrigin || !location.pathname.startsWith("/courses/" + courseID + "/") || launchAllowed !== true) return null;
const headingText = dom.all("h1, h2").map(text).join(" ");
if (assessmentWords.test(headingText)) return null;
const candidates = controls().filter((c) => /^(go to tool|load .{1,100} in a new window|open (?:external )?tool|launch (?:external )?tool|reopen .{1,100} in a new window)$/i.test(label(c)));
if (candidates.length !== 1) return null;
const control = candidates[0];
const form = dom.closest(control, "form");
// A field outside the form that names it with form= is sent with it too.
if (form && Array.from(new Set(dom.all("input, select, textarea", form)
      .concat(dom.controlsOf(form).filter((f) => dom.matches(f, "input, select, textarea")))))
      .some((f) => visible(f) && !["hidden", "submit", "button"].includes((dom.type(f) || "").toLowerCase()))) return null;
let target;
try {
  target = new URL((form && dom.attr(form, "action")) || dom.attr(control, "href") || location.href, location.href);
} catch (e) {
  return null;
}
if ((target.origin !== canvasOrigin && target.origin !== platformOrigin) || target.protocol !== "https:") return null;
let path;
try {
  path = decodeURIComponent(target.pathname);
} catch (e) {
  return null;
}
if (mutationWords.test(path.replace(/[\/_-]/g, " "))) return null;
if (mode === "probe") {
  return {target: target.href, method: form ? (dom.attr(form, "method") || "GET").toUpperCase() : "GET", label: label(control)};
}
if (target.href !== approvedTarget) return null;
dom.click(control);
return {state: "OFFICIAL_LAUNCH_REQUESTED"};
