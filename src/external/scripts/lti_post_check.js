// Reads field names only: the launch's values stay inside WebKit.
if (location.origin !== canvasOrigin || launchAllowed !== true) return false;
if (!location.pathname.startsWith("/courses/" + courseID + "/") && verifiedRelay !== true) return false;
if (assessmentWords.test(Array.from(document.querySelectorAll("h1, h2")).map(text).join(" "))) return false;
const forms = Array.from(document.forms).filter((f) => {
  if ((f.getAttribute("method") || "get").toLowerCase() !== "post") return false;
  try {
    return new URL(f.getAttribute("action") || location.href, location.href).href === target;
  } catch (e) {
    return false;
  }
});
if (forms.length !== 1) return false;
const form = forms[0];
if (Array.from(form.querySelectorAll("input, select, textarea"))
      .some((f) => visible(f) && !["hidden", "submit", "button"].includes((f.type || "").toLowerCase()))) return false;
const names = Array.from(form.elements).map((f) => f.getAttribute("name") || "");
const launch = names.includes("lti_message_type") || (names.includes("id_token") && names.includes("state"));
return launch && !controls().some((c) => /^(accept|authorize|agree|allow access)/i.test(label(c)));
