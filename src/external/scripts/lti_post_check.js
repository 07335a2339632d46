// Reads field names only: the launch's values stay inside WebKit.
if (location.origin !== canvasOrigin || launchAllowed !== true) return false;
if (!location.pathname.startsWith("/courses/" + courseID + "/") && verifiedRelay !== true) return false;
if (assessmentWords.test(dom.all("h1, h2").map(text).join(" "))) return false;
const forms = dom.forms().filter((f) => {
  if ((dom.attr(f, "method") || "get").toLowerCase() !== "post") return false;
  try {
    return new URL(dom.attr(f, "action") || location.href, location.href).href === target;
  } catch (e) {
    return false;
  }
});
if (forms.length !== 1) return false;
const form = forms[0];
// A field outside the form that names it with form= is sent with it too.
const listed = dom.controlsOf(form);
const fields = new Set(dom.all("input, select, textarea", form)
  .concat(listed.filter((f) => dom.matches(f, "input, select, textarea"))));
if (Array.from(fields)
      .some((f) => visible(f) && !["hidden", "submit", "button"].includes((dom.type(f) || "").toLowerCase()))) return false;
const names = listed.map((f) => dom.attr(f, "name") || "");
const launch = names.includes("lti_message_type") || (names.includes("id_token") && names.includes("state"));
return launch && !controls().some((c) => /^(accept|authorize|agree|allow access)/i.test(label(c)));
