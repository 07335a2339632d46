// Reads field names only: the launch's values stay inside WebKit.
if (location.origin !== canvasOrigin || launchAllowed !== true) return false;
if (!location.pathname.startsWith("/courses/" + courseID + "/") && verifiedRelay !== true) return false;
// WebKit does not say which frame sends: every tree of the page that the
// page can read counts.
const roots = formRoots();
if (roots === null) return false;
const everywhere = (selector) => roots.flatMap((root) => dom.all(selector, root));
if (assessmentWords.test(everywhere("h1, h2").map(text).join(" "))) return false;
// The check cannot know which form the page sent, so the launch must be
// the only form the page can POST to the tool: by its own method and
// action, or through any submit button's own. The tool's address and each
// form's are compared in one spelling: the request may spell it otherwise
// than the page wrote it.
const tool = requestAddress(target);
if (tool === null) return false;
const postsToTarget = (form, button) => {
  const sent = submission(form, button);
  return sent.method === "POST" && requestAddress(sent.action) === tool;
};
const senders = new Set(everywhere("form").filter((f) => postsToTarget(f, null)));
for (const button of roots.flatMap((root) => formSubmitButtons(root))) {
  if (postsToTarget(dom.get(button, "form"), button)) senders.add(dom.get(button, "form"));
}
if (senders.size !== 1) return false;
const form = Array.from(senders)[0];
// A field outside the form that names it with form= is sent with it too.
const listed = dom.controlsOf(form);
const fields = new Set(dom.all("input, select, textarea", form)
  .concat(listed.filter((f) => dom.matches(f, "input, select, textarea"))));
if (Array.from(fields)
      .some((f) => visible(f) && !["hidden", "submit", "button"].includes((dom.type(f) || "").toLowerCase()))) return false;
const names = listed.map((f) => dom.attr(f, "name") || "");
const launch = names.includes("lti_message_type") || (names.includes("id_token") && names.includes("state"));
return launch && !roots.some((root) => controls(root).some((c) => /^(accept|authorize|agree|allow access)/i.test(label(c))));
