const visible = (el) => !!el && dom.laidOut(el) && getComputedStyle(el).visibility !== "hidden";
const textOf = (el) => ((dom.innerText(el) || dom.attr(el, "aria-label") || dom.value(el) || "") + "").trim();
const body = ((dom.body() && dom.innerText(dom.body())) || "").slice(0, 20000);
const headings = dom.all("h1, h2, [role=alert]").filter(visible).map(textOf).join(" ");
if (/authorization error|authentication required|session (?:has )?expired|not authorized/i.test(headings))
  return {kind: "official_launch_required"};
const marked = dom.all("iframe, input, [role=dialog], h1, h2").filter(visible);
if (marked.some((el) => /captcha|recaptcha|hcaptcha/i.test([dom.get(el, "id"), dom.get(el, "title"), dom.attr(el, "src") || ""].join(" ")))
    || /verify (?:that )?you are human|complete (?:the )?captcha/i.test(body))
  return {kind: "captcha_required"};
if (marked.some((el) => (dom.attr(el, "autocomplete") || "") === "one-time-code")
    || /approve (?:the |your )?(?:sign.in|login)|enter (?:your |the )?(?:verification|security|one.time) code|Duo Push|two.factor authentication/i.test(body))
  return {kind: "mfa_required"};
const consentLabels = ["accept", "accept all", "agree", "authorize", "allow access", "grant access", "accept and continue"];
const buttonsIn = (root) => dom.all("button, input[type=submit]", root).filter(visible);
if (buttonsIn(document).some((b) => consentLabels.includes(textOf(b).toLowerCase())))
  return {kind: "consent_required"};
if (/access code required/i.test(body)) return {kind: "access_code"};
const passwordsIn = (root) => dom.all("input[type=password]", root).filter(visible);
if (location.protocol !== "https:" || location.origin !== expectedOrigin)
  return {kind: "foreign_origin", login_present: passwordsIn(document).length > 0};
const forms = dom.forms().filter((f) => visible(f) && passwordsIn(f).length === 1);
if (forms.length === 0) return {kind: "none"};
if (forms.length > 1) return {kind: "unsupported_login"};
const form = forms[0];
const inputs = dom.all("input", form).filter(visible);
const password = passwordsIn(form)[0];
const labelsOf = (el) => dom.labels(el).map((l) => dom.innerText(l) || "").join(" ");
const users = inputs.filter((el) => ["text", "email"].includes((dom.type(el) || "").toLowerCase())
  && /user|email|login|account/i.test([dom.get(el, "name"), dom.get(el, "id"), dom.attr(el, "autocomplete") || "", labelsOf(el)].join(" ")));
const buttons = buttonsIn(form);
const loginButtons = buttons.filter((b) => /^(?:Log\s*in|Sign\s*in|Login|登录)$/i.test(textOf(b)));
let action;
try {
  action = new URL(dom.attr(form, "action") || location.href, location.href);
} catch (e) {
  return {kind: "unsupported_login"};
}
if ((dom.attr(form, "method") || "get").toLowerCase() !== "post" || users.length !== 1
    || loginButtons.length !== 1 || action.origin !== expectedOrigin || action.search !== "" || location.search !== ""
    || inputs.some((el) => (dom.type(el) || "").toLowerCase() === "checkbox" || (dom.attr(el, "autocomplete") || "") === "new-password")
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
  if (!dom.value(user) || !dom.value(password)) return {kind: "empty_fields"};
  descriptor.username = dom.value(user);
  descriptor.password = dom.value(password);
  return descriptor;
}
if (mode !== "fill") return {kind: "unsupported_login"};
dom.set(user, "value", username);
dom.set(password, "value", secret);
for (const field of [user, password]) {
  dom.dispatch(field, new Event("input", {bubbles: true}));
  dom.dispatch(field, new Event("change", {bubbles: true}));
}
dom.click(loginButtons[0]);
return {kind: "login_requested"};
