// Only native and explicit ARIA dialogs count. The dialog is hidden here,
// never closed through its button: a caption does not prove what the
// site's handler does.
const dialogs = dom.all("dialog[open], [role=dialog], [role=alertdialog], [aria-modal=true]").filter(visible);
if (dialogs.length === 0) return {state: "NONE"};
if (dialogs.length > 1) return {state: "UNKNOWN"};
const d = dialogs[0];
const t = text(d);
const shape = {
  characters: t.length,
  has_inputs: dom.first("input, select, textarea", d) !== null,
  has_form: dom.first("form", d) !== null,
  assessment: assessmentWords.test(t),
  mutation: mutationWords.test(t),
  access_code: /access code required/i.test(t),
};
if (/(?:updated|new|agree|accept|consent|continuing)[\s\S]{0,180}(?:terms|privacy policy)|(?:terms|privacy policy)[\s\S]{0,180}(?:agree|consent|accept)/i.test(t)) {
  return {state: "CONSENT_REQUIRED", shape};
}
if (t.length > 4000 || shape.has_inputs || shape.has_form || shape.assessment || shape.mutation) return {state: "UNSAFE", shape};
if (!/welcome|introduction|information|tip\b|tutorial|learn how|help|got it/i.test(t)) return {state: "UNKNOWN"};
const choices = dom.all("button, [role=button], a", d).filter((c) => {
  const href = dom.attr(c, "href");
  return visible(c) && /^(close|dismiss|got it|ok|continue)$/i.test(label(c)) && !dom.closest(c, "form")
    && (href === null || href.startsWith("#"));
});
if (choices.length !== 1) return {state: "UNKNOWN"};
dom.set(d, "hidden", true);
dom.call(d, "setAttribute", "aria-hidden", "true");
return {
  state: "SAFE_DISMISS",
  label: label(choices[0]),
  proof: ["dialog", "informational", "no_inputs", "no_assessment_or_mutation", "local_presentation_only", "no_site_action_invoked"],
};
