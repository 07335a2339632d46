const visible = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
const textOf = (el) => ((el.innerText || el.getAttribute("aria-label") || el.value || "") + "").trim();
const body = ((document.body && document.body.innerText) || "").slice(0, 20000);
const headings = Array.from(document.querySelectorAll("h1, h2, [role=alert]")).filter(visible).map(textOf).join(" ");
if (/authorization error|authentication required|session (?:has )?expired|not authorized/i.test(headings))
  return {kind: "official_launch_required"};
const marked = Array.from(document.querySelectorAll("iframe, input, [role=dialog], h1, h2")).filter(visible);
if (marked.some((el) => /captcha|recaptcha|hcaptcha/i.test([el.id, el.title, el.getAttribute("src") || ""].join(" ")))
    || /verify (?:that )?you are human|complete (?:the )?captcha/i.test(body))
  return {kind: "captcha_required"};
if (marked.some((el) => (el.getAttribute("autocomplete") || "") === "one-time-code")
    || /approve (?:the |your )?(?:sign.in|login)|enter (?:your |the )?(?:verification|security|one.time) code|Duo Push|two.factor authentication/i.test(body))
  return {kind: "mfa_required"};
const consentLabels = ["accept", "accept all", "agree", "authorize", "allow access", "grant access", "accept and continue"];
const buttonsIn = (root) => Array.from(root.querySelectorAll("button, input[type=submit]")).filter(visible);
if (buttonsIn(document).some((b) => consentLabels.includes(textOf(b).toLowerCase())))
  return {kind: "consent_required"};
if (/access code required/i.test(body)) return {kind: "access_code"};
const passwordsIn = (root) => Array.from(root.querySelectorAll("input[type=password]")).filter(visible);
if (location.protocol !== "https:" || location.origin !== expectedOrigin)
  return {kind: "foreign_origin", login_present: passwordsIn(document).length > 0};
const forms = Array.from(document.forms).filter((f) => visible(f) && passwordsIn(f).length === 1);
if (forms.length === 0) return {kind: "none"};
if (forms.length > 1) return {kind: "unsupported_login"};
const form = forms[0];
const inputs = Array.from(form.querySelectorAll("input")).filter(visible);
const password = passwordsIn(form)[0];
const labelsOf = (el) => Array.from(el.labels || []).map((l) => l.innerText || "").join(" ");
const users = inputs.filter((el) => ["text", "email"].includes((el.type || "").toLowerCase())
  && /user|email|login|account/i.test([el.name, el.id, el.getAttribute("autocomplete") || "", labelsOf(el)].join(" ")));
const buttons = buttonsIn(form);
const loginButtons = buttons.filter((b) => /^(?:Log\s*in|Sign\s*in|Login|登录)$/i.test(textOf(b)));
let action;
try {
  action = new URL(form.getAttribute("action") || location.href, location.href);
} catch (e) {
  return {kind: "unsupported_login"};
}
if ((form.getAttribute("method") || "get").toLowerCase() !== "post" || users.length !== 1
    || loginButtons.length !== 1 || action.origin !== expectedOrigin || action.search !== "" || location.search !== ""
    || inputs.some((el) => (el.type || "").toLowerCase() === "checkbox" || (el.getAttribute("autocomplete") || "") === "new-password")
    || /(?:saml|sso|oauth|register|signup|reset|change.?password|enroll|submit|book|payment)/i.test(action.pathname)
    || buttons.some((b) => /start|submit|register|sign.?up|join|accept|upload|save|delete|book/i.test(textOf(b))))
  return {kind: "unsupported_login"};
const descriptor = {
  kind: "ordinary_login",
  login_origin: location.origin,
  login_url: location.origin + location.pathname,
  action_url: action.origin + action.pathname
};
if (mode === "probe") return descriptor;
if (descriptor.login_url !== expectedLogin || descriptor.action_url !== expectedAction) return {kind: "form_changed"};
const user = users[0];
if (mode === "capture") {
  if (!user.value || !password.value) return {kind: "empty_fields"};
  descriptor.username = user.value;
  descriptor.password = password.value;
  return descriptor;
}
if (mode !== "fill") return {kind: "unsupported_login"};
const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
setValue.call(user, username);
setValue.call(password, secret);
for (const field of [user, password]) {
  field.dispatchEvent(new Event("input", {bubbles: true}));
  field.dispatchEvent(new Event("change", {bubbles: true}));
}
loginButtons[0].click();
return {kind: "login_requested"};
