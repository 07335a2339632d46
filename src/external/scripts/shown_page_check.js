// What the student can see of the page in the window. Layout answers as if
// every style sheet had arrived, but WebKit draws nothing while a style
// sheet of the head is on its way, and a script of the head that never
// arrives keeps the body from being parsed at all. So this reports the
// parse state, the head's style sheets still on their way, and whether the
// body draws any text or picture with an area inside the page.
const doc = document;
// Enough for any page that shows something near its start; a page that
// hides more than this many nodes before it shows anything shows nothing.
const nodeLimit = 20000;

const counts = (link) => {
  if (dom.disabled(link) || !String(dom.attr(link, "href") || "").trim()) return false;
  // A sheet for another medium (print) is never waited for.
  const media = String(dom.get(link, "media") || "").trim();
  return !media || matchMedia(media).matches;
};
const head = dom.get(doc, "head");
const pendingStyleSheets = head
  ? dom.all('link[rel~="stylesheet" i]:not([rel~="alternate" i])', head)
      .filter((link) => counts(link) && dom.get(link, "sheet") === null).length
  : 0;

const visibleBox = (target, element) => {
  const box = dom.call(target, "getBoundingClientRect");
  const width = dom.get(box, "width");
  const height = dom.get(box, "height");
  if (!(width > 0 && height > 0)) return false;
  // Moved out of the page (the usual way of hiding by position).
  if (dom.get(box, "right") + scrollX <= 0 || dom.get(box, "bottom") + scrollY <= 0) return false;
  return dom.call(element, "checkVisibility", {opacityProperty: true, visibilityProperty: true});
};
const pictures = new Set(["IMG", "SVG", "CANVAS", "VIDEO", "IFRAME", "EMBED", "OBJECT", "INPUT", "SELECT",
  "TEXTAREA"]);
const drawnNode = (node) => {
  if (dom.get(node, "nodeType") === Node.TEXT_NODE) {
    if (!String(dom.get(node, "data") || "").trim()) return false;
    const parent = dom.get(node, "parentElement");
    if (!parent) return false;
    const range = dom.call(doc, "createRange");
    dom.call(range, "selectNodeContents", node);
    return visibleBox(range, parent);
  }
  return pictures.has(String(dom.tag(node) || "").toUpperCase()) && visibleBox(node, node);
};

const body = dom.body();
let bodyDrawn = false;
if (body) {
  const walker = dom.call(doc, "createTreeWalker", body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  for (let seen = 0; !bodyDrawn && seen < nodeLimit; ++seen) {
    const node = dom.call(walker, "nextNode");
    if (!node) break;
    bodyDrawn = drawnNode(node);
  }
}

return {ready_state: dom.readyState(), pending_style_sheets: pendingStyleSheets, body_drawn: bodyDrawn};
