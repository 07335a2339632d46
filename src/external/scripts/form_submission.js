// Where and how the browser sends a form: with the address and method its
// submit button names (formaction, formmethod), else the form's own. The
// reflecting getters resolve them as the browser does, against the
// document's base (the document's own address for an empty action);
// read through the prototypes, markup cannot shadow them.
const isSubmitButton = (e) => dom.matches(e, "button, input") && ["submit", "image"].includes(dom.type(e));
const submission = (form, button) => {
  const named = (attribute) => button && isSubmitButton(button) && dom.hasAttr(button, attribute);
  return {
    action: named("formaction") ? dom.get(button, "formAction") : dom.get(form, "action"),
    method: ((named("formmethod") ? dom.get(button, "formMethod") : dom.get(form, "method")) || "get").toUpperCase(),
  };
};
// Every submit button of the document that belongs to a form, wherever it
// stands (a button that names its form with form= included).
const formSubmitButtons = () => dom.all("button, input").filter((e) => isSubmitButton(e) && dom.get(e, "form"));
