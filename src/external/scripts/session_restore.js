(() => {
  try {
    SANITIZE
    const payload = PAYLOAD;
    if (location.origin !== payload.origin) return;
    if (sessionStorage.getItem("__fernwhistle_auth_restored") === "NONCE") return;
    const clean = sanitize(payload.key, payload.value);
    if (!clean) return;
    localStorage.setItem(clean.key, JSON.stringify(clean.value));
    sessionStorage.setItem("__fernwhistle_auth_restored", "NONCE");
  } catch (e) {
  }
})();
