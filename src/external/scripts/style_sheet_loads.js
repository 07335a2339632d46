(() => {
  // Runs in the program's own script world, in every frame, at document
  // start. A style sheet whose load failed (a refused connection, an
  // address blocked as insecure) keeps no sheet for ever, as one still on
  // its way does: only its load or error event tells them apart, and only
  // a listener there from the document's start sees every one. The page's
  // scripts see neither this record nor its listeners, and an event they
  // dispatch themselves is not trusted and counts for nothing.
  const ended = new WeakMap();
  const record = (event) => {
    const link = event.target;
    if (!event.isTrusted || !(link instanceof HTMLLinkElement)) return;
    // A link given another address loads again: only the address whose
    // load ended is settled.
    ended.set(link, link.href);
  };
  addEventListener("load", record, true);
  addEventListener("error", record, true);
  Object.defineProperty(window, "__fernwhistleSheetLoadEnded", {
    value: (link) => ended.has(link) && ended.get(link) === link.href
  });
})();
