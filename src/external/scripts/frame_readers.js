{
  frameLocation: () => ({url: location.href, origin: self.origin, title: document.title}),
  identityMarkers: () => localStorage.getItem("fernwhistle-acceptance") === "inert"
    && sessionStorage.getItem("fernwhistle-tab-only") === null,
  // Whether a frame element of this document loads the address: the
  // browser cannot tell otherwise which frame a navigation is for.
  frameElementWithSource: (args) => Array.from(document.querySelectorAll("iframe, frame"))
    .some((f) => typeof args.target === "string" && f.src === args.target)
}
