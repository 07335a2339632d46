const visible = (el) => dom.laidOut(el) && getComputedStyle(el).visibility !== "hidden";
if (location.origin !== origin) return null;
if (!/access code required/i.test((dom.body() && dom.innerText(dom.body())) || "")) return null;
if (dom.all("iframe").some((f) => (dom.attr(f, "src") || "").includes("captcha"))) return null;
for (const form of dom.forms()) {
  const fields = dom.all("input, select, textarea", form).filter((el) => visible(el)
    && !["hidden", "submit", "button"].includes((dom.type(el) || "").toLowerCase()));
  if (fields.length !== 1) continue;
  const field = fields[0];
  if (dom.tag(field) !== "INPUT" || !["text", "password"].includes((dom.type(field) || "").toLowerCase())) continue;
  const label = [dom.labels(field).map((l) => dom.innerText(l) || "").join(" "),
                 dom.attr(field, "aria-label") || "", dom.attr(field, "placeholder") || ""].join(" ");
  if (!/access code/i.test(label)) continue;
  const submit = dom.all("button[type=submit], input[type=submit]", form).find((b) => visible(b)
    && ((dom.innerText(b) || dom.value(b) || "") + "").trim().toLowerCase() === "submit");
  if (!submit) continue;
  let target;
  try {
    target = new URL(dom.attr(form, "action") || location.href, location.href);
  } catch (e) {
    continue;
  }
  if (target.origin !== origin) continue;
  if (!["get", "post"].includes((dom.attr(form, "method") || "get").toLowerCase())) continue;
  if (/register|reserve|booking|submit.?score/i.test(target.pathname)) continue;
  if (!code) return target.href;
  if (target.href !== approvedTarget) return null;
  dom.set(field, "value", code);
  dom.dispatch(field, new Event("input", {bubbles: true}));
  dom.dispatch(field, new Event("change", {bubbles: true}));
  dom.click(submit);
  return "access_requested";
}
return null;
