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
// Every submit button of the document (or of the tree given) that belongs
// to a form, wherever it stands (a button that names its form with form=
// included).
const formSubmitButtons = (root) => dom.all("button, input", root).filter((e) => isSubmitButton(e) && dom.get(e, "form"));
// The address a request goes to, written one way for all the ways a page or
// a request may spell it, so that spellings of one address compare equal
// and different addresses do not. The URL parser resolves it (the host's
// case, a default port, "." and ".." segments, escaped dots included); the
// fragment never leaves the browser and is dropped; escapes of letters,
// digits and "-._~" are decoded, every other escape is upper-cased, and a
// character no address may hold literally is escaped. An escaped delimiter
// ("%2F") stays apart from the delimiter ("/"), which a server reads
// differently. Null for a text that is no address.
const requestAddress = (written) => {
  let url;
  try {
    url = new URL(written);
  } catch (e) {
    return null;
  }
  url.hash = "";
  return url.href
    .replace(/%([0-9A-Fa-f]{2})/g, (escape, hex) => {
      const c = String.fromCharCode(parseInt(hex, 16));
      return /[A-Za-z0-9._~-]/.test(c) ? c : "%" + hex.toUpperCase();
    })
    .replace(/[^A-Za-z0-9._~\-:/?#[\]@!$&'()*+,;=%]/g, (c) => encodeURIComponent(c));
};
