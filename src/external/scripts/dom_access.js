// Markup alone can shadow any property of the document or of a form: a
// <form name="forms"> answers for document.forms, an <img name="body"> for
// document.body, an <input name="action"> or <input name="getAttribute">
// for the form's own. So these scripts never look a property up on a node.
// `dom` reads the page only through the prototypes' own getters and
// methods, called on the node; in the program's script world those
// prototypes and these built-ins are the program's, out of the page's reach.
const dom = (() => {
  const protoOf = Object.getPrototypeOf;
  const describe = Object.getOwnPropertyDescriptor;
  const apply = Reflect.apply;
  const toArray = Array.from;
  const doc = document;
  // The nearest definition on the node's prototypes, never on the node
  // itself, where named elements appear.
  const member = (node, name) => {
    for (let p = protoOf(node); p !== null; p = protoOf(p)) {
      const found = describe(p, name);
      if (found) return found;
    }
    return undefined;
  };
  // A property the node's kind does not have reads as undefined, as it
  // would through the node.
  const get = (node, name) => {
    if (node === null || node === undefined) return undefined;
    const found = member(node, name);
    return found && found.get ? apply(found.get, node, []) : undefined;
  };
  const call = (node, name, ...args) => apply(member(node, name).value, node, args);
  // A kind without the property (an SVG element's "hidden") keeps nothing.
  const set = (node, name, value) => {
    const found = member(node, name);
    if (found && found.set) apply(found.set, node, [value]);
  };
  return {
    get,
    call,
    set,
    attr: (e, name) => call(e, "getAttribute", name),
    hasAttr: (e, name) => call(e, "hasAttribute", name),
    all: (selector, root) => toArray(call(root || doc, "querySelectorAll", selector)),
    first: (selector, root) => call(root || doc, "querySelector", selector),
    closest: (e, selector) => call(e, "closest", selector),
    matches: (e, selector) => call(e, "matches", selector),
    contains: (outer, inner) => call(outer, "contains", inner),
    tag: (e) => get(e, "tagName"),
    parent: (e) => get(e, "parentElement"),
    children: (e) => toArray(get(e, "children")),
    laidOut: (e) => call(e, "getClientRects").length > 0,
    // Only HTML elements have inner text (an SVG link has none).
    innerText: (e) => get(e, "innerText"),
    textContent: (e) => get(e, "textContent"),
    value: (e) => get(e, "value"),
    type: (e) => get(e, "type"),
    labels: (e) => toArray(get(e, "labels") || []),
    disabled: (e) => get(e, "disabled") === true,
    body: (root) => get(root || doc, "body"),
    title: (root) => get(root || doc, "title"),
    readyState: (root) => get(root || doc, "readyState"),
    forms: () => toArray(get(doc, "forms")),
    controlsOf: (form) => toArray(get(form, "elements")),
    byId: (id, root) => call(root || doc, "getElementById", id),
    click: (e) => call(e, "click"),
    dispatch: (e, event) => call(e, "dispatchEvent", event),
  };
})();
