(() => {
  try {
    SANITIZE
    const hosts = PRACTICE_HOSTS;
    if (location.protocol !== "https:" || !hosts.includes(location.hostname)) return null;
    if (!/^\/c\/[^/]+\/?$/.test(location.pathname)) return null;
    const keys = [];
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (/^firebase:authUser:[^:]+:\[DEFAULT\]$/.test(k)) keys.push(k);
    }
    if (keys.length !== 1) return null;
    const raw = localStorage.getItem(keys[0]);
    if (!raw || raw.length > 65536) return null;
    const clean = sanitize(keys[0], JSON.parse(raw));
    if (!clean) return null;
    return {version: 1, origin: location.origin, key: clean.key, value: clean.value};
  } catch (e) {
    return null;
  }
})()
