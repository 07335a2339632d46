{
  frameLocation: () => ({url: location.href, origin: self.origin, title: document.title}),
  identityMarkers: () => localStorage.getItem("fernwhistle-acceptance") === "inert"
    && sessionStorage.getItem("fernwhistle-tab-only") === null
}
