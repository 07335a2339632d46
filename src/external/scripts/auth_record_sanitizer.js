function sanitize(key, value) {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const text = (v, max) => typeof v === "string" && v.length > 0 && v.length <= max;
  if (!text(value.uid, 256)) return null;
  if (typeof value.emailVerified !== "boolean") return null;
  if (value.isAnonymous !== false) return null;
  if (!text(value.apiKey, 256)) return null;
  if (value.appName !== "[DEFAULT]") return null;
  const tokens = value.stsTokenManager;
  if (!tokens || typeof tokens !== "object" || Array.isArray(tokens)) return null;
  if (!text(tokens.refreshToken, 16384) || !text(tokens.accessToken, 16384)) return null;
  if (typeof tokens.expirationTime !== "number" || !Number.isFinite(tokens.expirationTime)) return null;
  if (key !== "firebase:authUser:" + value.apiKey + ":[DEFAULT]") return null;
  const clean = {
    uid: value.uid,
    emailVerified: value.emailVerified,
    isAnonymous: false,
    apiKey: value.apiKey,
    appName: "[DEFAULT]",
    stsTokenManager: {
      refreshToken: tokens.refreshToken,
      accessToken: tokens.accessToken,
      expirationTime: tokens.expirationTime
    }
  };
  if (typeof value.tenantId === "string" && value.tenantId.length < 256) clean.tenantId = value.tenantId;
  return {key: key, value: clean};
}
