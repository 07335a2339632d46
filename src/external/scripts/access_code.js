const visible = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
if (location.origin !== origin) return null;
if (!/access code required/i.test((document.body && document.body.innerText) || "")) return null;
if (Array.from(document.querySelectorAll("iframe")).some((f) => (f.getAttribute("src") || "").includes("captcha"))) return null;
for (const form of Array.from(document.forms)) {
  const fields = Array.from(form.querySelectorAll("input, select, textarea")).filter((el) => visible(el)
    && !["hidden", "submit", "button"].includes((el.type || "").toLowerCase()));
  if (fields.length !== 1) continue;
  const field = fields[0];
  if (field.tagName !== "INPUT" || !["text", "password"].includes((field.type || "").toLowerCase())) continue;
  const label = [Array.from(field.labels || []).map((l) => l.innerText || "").join(" "),
                 field.getAttribute("aria-label") || "", field.getAttribute("placeholder") || ""].join(" ");
  if (!/access code/i.test(label)) continue;
  const submit = Array.from(form.querySelectorAll("button[type=submit], input[type=submit]")).find((b) => visible(b)
    && ((b.innerText || b.value || "") + "").trim().toLowerCase() === "submit");
  if (!submit) continue;
  let target;
  try {
    target = new URL(form.getAttribute("action") || location.href, location.href);
  } catch (e) {
    continue;
  }
  if (target.origin !== origin) continue;
  if (!["get", "post"].includes((form.getAttribute("method") || "get").toLowerCase())) continue;
  if (/register|reserve|booking|submit.?score/i.test(target.pathname)) continue;
  if (!code) return target.href;
  if (target.href !== approvedTarget) return null;
  field.value = code;
  field.dispatchEvent(new Event("input", {bubbles: true}));
  field.dispatchEvent(new Event("change", {bubbles: true}));
  submit.click();
  return "access_requested";
}
return null;
