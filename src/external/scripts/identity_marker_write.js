(() => {
  localStorage.setItem("fernwhistle-acceptance", "inert");
  sessionStorage.setItem("fernwhistle-tab-only", "inert");
  return true;
})()
