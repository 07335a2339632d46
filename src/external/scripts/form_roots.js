// Every tree a form of the page can stand in: the document, each open
// shadow root and the document of each frame, object or embed the page can
// read, searched through one another. A form there sends as well as one of
// the document's own, but the document's forms do not list it.
// What the page cannot read counts for nothing: a frame of another origin
// or in a sandbox of its own, a picture, an SVG of another origin, an
// object without a page. The browser loads no frame of a third site into
// a course page, so such a frame shows the tool itself, a sign-in site the
// connection trusts, or a page of Canvas's that Canvas confined. What it
// sends to the tool is a request of its own origin, which its own script
// could send as well without a navigation the browser is asked about, and
// never the page's launch. Whether it has loaded yet changes nothing.
// A page that nests more than the bound of trees is not read to its end:
// the answer is null, and nothing about the page is proven.
const maxFormRoots = 64;
// The documents the frames of a document's own tree show, where the page
// may read them: the only way to the page an embed shows.
const frameDocuments = (root) => {
  const view = dom.get(root, "defaultView");
  const found = [];
  if (!view) return found;
  for (let i = 0; i < view.length; i++) {
    try {
      const inner = view[i].document;
      if (inner) found.push(inner);
    } catch (e) {
      // Another origin: it cannot be read.
    }
  }
  return found;
};
const formRoots = () => {
  const roots = [document];
  const add = (inner) => {
    if (inner && !roots.includes(inner)) roots.push(inner);
  };
  for (let i = 0; i < roots.length; i++) {
    // A document's window lists the frames of its own tree only, not those
    // of its shadow roots.
    const shadow = dom.get(roots[i], "host") !== undefined;
    for (const inner of frameDocuments(roots[i])) add(inner);
    for (const e of dom.all("*", roots[i])) {
      add(dom.get(e, "shadowRoot"));
      if (dom.matches(e, "iframe, frame, object")) add(dom.get(e, "contentDocument"));
      if (dom.matches(e, "embed")) {
        // An embed names its document only when it is an SVG of the
        // page's origin; a page of that origin in it is read through the
        // window, which a shadow root has not: there an embed not read
        // could be one, and nothing is proven.
        let svg = null;
        try {
          svg = dom.call(e, "getSVGDocument");
        } catch (x) {
        }
        if (svg) add(svg);
        else if (shadow) return null;
      }
      if (roots.length > maxFormRoots) return null;
    }
  }
  return roots;
};
