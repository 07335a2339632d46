// Every tree a form of the page can stand in: the document, each open
// shadow root and the document of each frame, searched through one
// another. A form there sends as well as one of the document's own, but
// the document's forms do not list it. A frame whose document cannot be
// read (another origin, a sandbox, an embed) could send anything, and a
// page that nests more than the bound of trees is not read to its end:
// for either the answer is null, and nothing about the page is proven.
const maxFormRoots = 64;
const frameDocument = (e) => {
  if (dom.matches(e, "iframe, frame")) return dom.get(e, "contentDocument");
  // An object that shows a picture or a plug-in holds no document.
  if (dom.matches(e, "object")) return dom.get(e, "contentWindow") ? dom.get(e, "contentDocument") : undefined;
  return null;
};
const formRoots = () => {
  const roots = [document];
  for (let i = 0; i < roots.length; i++) {
    for (const e of dom.all("*", roots[i])) {
      const shadow = dom.get(e, "shadowRoot");
      if (shadow) roots.push(shadow);
      if (dom.matches(e, "iframe, frame, object, embed")) {
        const inner = frameDocument(e);
        if (inner === null) return null;
        if (inner) roots.push(inner);
      }
      if (roots.length > maxFormRoots) return null;
    }
  }
  return roots;
};
