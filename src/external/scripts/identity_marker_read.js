(() => localStorage.getItem("fernwhistle-acceptance") === "inert"
  && sessionStorage.getItem("fernwhistle-tab-only") === null)()
