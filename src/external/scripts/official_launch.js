// Finds the one official external-tool launch on a Canvas course page; it
// clicks it only in launch mode and only for the target approved on probe.
if (location.origin !== canvasOrigin || !location.pathname.startsWith("/courses/" + courseID + "/") || launchAllowed !== true) return null;
const headingText = dom.all("h1, h2").map(text).join(" ");
if (assessmentWords.test(headingText)) return null;
const candidates = controls().filter((c) => /^(go to tool|load .{1,100} in a new window|open (?:external )?tool|launch (?:external )?tool|reopen .{1,100} in a new window)$/i.test(label(c)));
if (candidates.length !== 1) return null;
const control = candidates[0];
// A button's form is the one it sends, which form= may name anywhere on
// the page; any other control counts the form it sits in.
const owner = dom.get(control, "form");
const form = owner === undefined ? dom.closest(control, "form") : owner;
// A field outside the form that names it with form= is sent with it too.
if (form && Array.from(new Set(dom.all("input, select, textarea", form)
      .concat(dom.controlsOf(form).filter((f) => dom.matches(f, "input, select, textarea")))))
      .some((f) => visible(f) && !["hidden", "submit", "button"].includes((dom.type(f) || "").toLowerCase()))) return null;
// A button goes where its form sends it; a link inside a form without an
// action still goes to its own address.
const sent = form && (owner !== undefined || dom.attr(form, "action")) ? submission(form, control) : null;
let target;
try {
  target = new URL(sent ? sent.action : (dom.attr(control, "href") || location.href), dom.get(document, "baseURI"));
} catch (e) {
  return null;
}
// An origin leaves out a user name and password; the browser would still
// send them, and its policy lets no address that carries one go.
if ((target.origin !== canvasOrigin && target.origin !== platformOrigin) || target.protocol !== "https:"
    || target.username || target.password) return null;
let path;
try {
  path = decodeURIComponent(target.pathname);
} catch (e) {
  return null;
}
if (mutationWords.test(path.replace(/[\/_-]/g, " "))) return null;
if (mode === "probe") {
  return {target: target.href, method: sent ? sent.method : "GET", label: label(control)};
}
// The same address, however the approval spelled it.
const approved = requestAddress(approvedTarget);
if (approved === null || requestAddress(target.href) !== approved) return null;
dom.click(control);
return {state: "OFFICIAL_LAUNCH_REQUESTED"};
