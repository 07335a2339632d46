// What the student can see of the page in the window. Layout answers as if
// every style sheet had arrived, but WebKit draws nothing while a style
// sheet of the head is on its way, and a script of the head that never
// arrives keeps the body from being parsed at all. So this reports the
// parse state, the head's style sheets still on their way, and whether the
// body draws, inside the page, a picture, or a text or canvas in colours
// that differ from what is behind them. A frame draws what its own
// document draws; a frame of another origin cannot be read from here and
// is only counted (`unread_frames`), for the browser to ask that frame.
const topDocument = document;
// Enough for any page that shows something near its start; a page that
// hides more than this many nodes (its frames' included) before it shows
// anything shows nothing.
const nodeLimit = 20000;
// Frames inside frames, as deep as the frame agents reach.
const frameDepthLimit = 8;
// A text or canvas pixel this close to what is behind it, in every channel
// out of 255, is not seen.
const unseenDifference = 16;
// Canvases are read as at most this many pixels a side, and at most this
// many of them: beyond, a canvas counts as drawing nothing.
const canvasSample = 128;
const canvasLimit = 32;
// Behind the top page is the view's own white.
const viewBackground = {rgb: [255, 255, 255], picture: false};

// A style sheet of the head that is still on its way: its load has not
// ended (arrived or failed), as the record kept from the document's start
// says; a document without that record (a frame's initial blank one) waits
// for no sheet once it has finished loading.
const pendingStyleSheets = (doc, view) => {
  const head = dom.get(doc, "head");
  if (!head) return 0;
  const ended = Object.getOwnPropertyDescriptor(view, "__fernwhistleSheetLoadEnded");
  const loadEnded = ended && typeof ended.value === "function" ? ended.value
    : () => dom.readyState(doc) === "complete";
  const counts = (link) => {
    if (dom.disabled(link) || !String(dom.attr(link, "href") || "").trim()) return false;
    // A sheet for another medium (print) is never waited for.
    const media = String(dom.get(link, "media") || "").trim();
    return !media || view.matchMedia(media).matches;
  };
  return dom.all('link[rel~="stylesheet" i]:not([rel~="alternate" i])', head)
    .filter((link) => counts(link) && dom.get(link, "sheet") === null && !loadEnded(link)).length;
};

// Colours in whatever notation the page computes them, as red, green, blue
// (0-255) and alpha (0-1), read back from a canvas of the program's own.
const swatch = dom.call(topDocument, "createElement", "canvas");
swatch.width = 1;
swatch.height = 1;
const swatchPaint = swatch.getContext("2d", {willReadFrequently: true});
const colours = new Map();
const colourOf = (text) => {
  if (!colours.has(text)) {
    swatchPaint.clearRect(0, 0, 1, 1);
    swatchPaint.fillStyle = "rgba(0, 0, 0, 0)";
    swatchPaint.fillStyle = text;
    swatchPaint.fillRect(0, 0, 1, 1);
    const pixel = swatchPaint.getImageData(0, 0, 1, 1).data;
    colours.set(text, [pixel[0], pixel[1], pixel[2], pixel[3] / 255]);
  }
  return colours.get(text);
};
const over = (top, below) => below.map((channel, i) => top[i] * top[3] + channel * (1 - top[3]));
const differs = (top, behind) => {
  if (behind.picture) return true;
  const seen = over(top, behind.rgb);
  return seen.some((channel, i) => Math.abs(channel - behind.rgb[i]) > unseenDifference);
};

// What is behind an element's content: the background colours of it and
// its ancestors laid over one another, down to the document's base, and
// whether a background picture lies in between (anything drawn over one
// counts as seen). The ancestors stand for what is behind: a box placed
// over another by position is judged against its own ancestors.
const styleOf = (element) => getComputedStyle(element);
const behindCache = new Map();
const behindOf = (element, base) => {
  const chain = [];
  let e = element;
  while (e && !behindCache.has(e)) {
    chain.push(e);
    e = dom.parent(e);
  }
  let behind = e ? behindCache.get(e) : base;
  for (let i = chain.length - 1; i >= 0; --i) {
    const style = styleOf(chain[i]);
    const colour = colourOf(style.getPropertyValue("background-color"));
    const picture = style.getPropertyValue("background-image") !== "none";
    behind = {rgb: over(colour, behind.rgb), picture: picture || (behind.picture && colour[3] < 1)};
    behindCache.set(chain[i], behind);
  }
  return behind;
};

const visibleBox = (target, element, view) => {
  const box = dom.call(target, "getBoundingClientRect");
  const width = dom.get(box, "width");
  const height = dom.get(box, "height");
  if (!(width > 0 && height > 0)) return false;
  // Moved out of the page (the usual way of hiding by position).
  if (dom.get(box, "right") + view.scrollX <= 0 || dom.get(box, "bottom") + view.scrollY <= 0) return false;
  return dom.call(element, "checkVisibility", {opacityProperty: true, visibilityProperty: true});
};

let canvasesRead = 0;
const canvasDrawn = (canvas, behind) => {
  const width = dom.get(canvas, "width");
  const height = dom.get(canvas, "height");
  if (!(width > 0 && height > 0) || canvasesRead >= canvasLimit) return false;
  ++canvasesRead;
  const sample = dom.call(topDocument, "createElement", "canvas");
  sample.width = Math.min(width, canvasSample);
  sample.height = Math.min(height, canvasSample);
  const paint = sample.getContext("2d", {willReadFrequently: true});
  let pixels;
  try {
    paint.drawImage(canvas, 0, 0, sample.width, sample.height);
    pixels = paint.getImageData(0, 0, sample.width, sample.height).data;
  } catch (e) {
    // Only a picture of another origin drawn on it keeps a canvas from
    // being read: it draws that picture, as an image element would.
    return e && e.name === "SecurityError";
  }
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i + 3] > 0
        && differs([pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3] / 255], behind)) return true;
  }
  return false;
};

const textDrawn = (text, view, base) => {
  if (!String(dom.get(text, "data") || "").trim()) return false;
  const parent = dom.get(text, "parentElement");
  if (!parent) return false;
  const range = dom.call(dom.get(text, "ownerDocument"), "createRange");
  dom.call(range, "selectNodeContents", text);
  if (!visibleBox(range, parent, view)) return false;
  // The fill colour is what the letters are painted in (the text colour
  // unless the page sets it apart).
  const fill = colourOf(styleOf(parent).getPropertyValue("-webkit-text-fill-color"));
  return differs(fill, behindOf(parent, base));
};

const pictures = new Set(["IMG", "SVG", "VIDEO", "EMBED", "OBJECT", "INPUT", "SELECT", "TEXTAREA"]);
const frameTags = new Set(["IFRAME", "FRAME"]);
let seen = 0;
let unreadFrames = 0;

// Whether the document draws something for the student: parsed, its
// head's sheets in, and something drawn in its body (a frameset's frames
// included) inside its own window.
const documentDrawn = (doc, base, depth) => {
  const view = dom.get(doc, "defaultView");
  if (!view || !(view.innerWidth > 0 && view.innerHeight > 0)) return false;
  if (dom.readyState(doc) === "loading" || pendingStyleSheets(doc, view) > 0) return false;
  const body = dom.body(doc);
  if (!body) return false;
  const walker = dom.call(doc, "createTreeWalker", body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  for (let node = body; node && seen < nodeLimit; node = dom.call(walker, "nextNode"), ++seen) {
    if (dom.get(node, "nodeType") === Node.TEXT_NODE) {
      if (textDrawn(node, view, base)) return true;
      continue;
    }
    const tag = String(dom.tag(node) || "").toUpperCase();
    if (pictures.has(tag)) {
      if (visibleBox(node, node, view)) return true;
    } else if (tag === "CANVAS") {
      if (visibleBox(node, node, view) && canvasDrawn(node, behindOf(node, base))) return true;
    } else if (frameTags.has(tag) && depth < frameDepthLimit && visibleBox(node, node, view)) {
      // A frame's document is transparent where it draws nothing: behind
      // it is what is behind the frame.
      const inner = dom.get(node, "contentDocument");
      if (inner) {
        if (documentDrawn(inner, behindOf(node, base), depth + 1)) return true;
      } else {
        ++unreadFrames;
      }
    }
  }
  return false;
};

const bodyDrawn = documentDrawn(topDocument, viewBackground, 0);
return {ready_state: dom.readyState(), pending_style_sheets: pendingStyleSheets(topDocument, window),
        body_drawn: bodyDrawn, unread_frames: unreadFrames, walk_capped: seen >= nodeLimit};
