// Reads a WeBWorK course overview from inside the course with one
// same-origin GET; the overview link's authenticating query stays inside
// the page. The rows reader runs on the fetched copy.
(async () => {
  const found = location.pathname.match(/^\/webwork2\/([^/]+)/);
  if (!found) return {unsupported: true};
  const overviewPath = "/webwork2/" + found[1];
  let target = null;
  for (const a of dom.all("a[href]")) {
    let u = null;
    try {
      u = new URL(dom.attr(a, "href"), location.href);
    } catch (e) {
      continue;
    }
    if (u.pathname.replace(/\/$/, "") === overviewPath) {
      target = u;
      break;
    }
  }
  if (!target || target.origin !== location.origin) return {unsupported: true};
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), 12000);
  try {
    const response = await fetch(target.href, {method: "GET", credentials: "same-origin", signal: controller.signal});
    if (!response.ok) return {unsupported: true};
    const parsed = new DOMParser().parseFromString(await response.text(), "text/html");
    return ((document) =>
OVERVIEW
    )(parsed);
  } catch (e) {
    return {unsupported: true};
  } finally {
    clearTimeout(timer);
  }
})()
