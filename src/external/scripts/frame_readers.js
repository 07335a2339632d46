{
  frameLocation: () => ({url: location.href, origin: self.origin, title: dom.title()}),
  identityMarkers: () => localStorage.getItem("fernwhistle-acceptance") === "inert"
    && sessionStorage.getItem("fernwhistle-tab-only") === null,
  // Whether a frame element of this document loads the address: the
  // browser cannot tell otherwise which frame a navigation is for.
  frameElementWithSource: (args) => dom.all("iframe, frame")
    .some((f) => typeof args.target === "string" && dom.get(f, "src") === args.target)
}
