// A Gradescope course index: the student's course cards, or the way back
// to the index from inside one course.
(() => {
  if (dom.first("input[type=password]")
      || dom.all("form").some((f) => ((dom.attr(f, "action") || "") + "").includes("/login"))) {
    return {login: true};
  }
  const squash = (t) => ((t || "") + "").replace(/\s+/g, " ").trim();
  const addressOf = (a) => {
    try {
      return new URL(dom.attr(a, "href"), location.href);
    } catch (e) {
      return null;
    }
  };
  const links = dom.all("a[href]").map((a) => ({a, u: addressOf(a)})).filter((l) => l.u);
  const own = links.filter((l) => l.u.origin === location.origin);
  const dashboard = own.find((l) => l.u.pathname === "/account"
      || /^(?:Dashboard|Your Courses|My Courses|All Courses|Back to Courses|仪表盘)$/i.test(((dom.innerText(l.a) || "") + "").trim()))
    || own.find((l) => l.u.pathname === "/");
  if (location.pathname.startsWith("/courses/") && dashboard) return {index_navigation: dashboard.u.href};

  const coursePath = /^\/courses\/\d+\/?$/;
  const courseOf = (u) => u.pathname.match(/\d+/)[0];
  // A current-course card may link only its assignment count, so the
  // surrounding card is read, but never a container spanning two courses.
  const namesOneCourse = (e) => {
    const ids = new Set();
    for (const a of dom.all("a[href]", e)) {
      const u = addressOf(a);
      if (u && coursePath.test(u.pathname)) ids.add(courseOf(u));
    }
    return ids.size === 1;
  };
  const courses = [];
  for (const {a, u} of links.filter((l) => coursePath.test(l.u.pathname))) {
    let card = a;
    for (let climbed = 0; climbed < 5; climbed++) {
      const up = dom.parent(card);
      if (!up || dom.tag(up) === "BODY" || dom.tag(up) === "MAIN" || !namesOneCourse(up)) break;
      card = up;
    }
    // Text content: course headings may be drawn as SVG text that inner
    // text leaves out.
    const context = squash([dom.textContent(card), dom.attr(a, "aria-label"), dom.attr(a, "title")]
      .filter((t) => t).join(" "));
    courses.push({external_course: courseOf(u), source_url: u.origin + u.pathname, title: context, context});
  }
  const paths = [];
  for (const {u} of own) {
    if (paths.length >= 25) break;
    if (!/(?:profile|instructor|regrade|submission|logout)/i.test(u.pathname) && !paths.includes(u.pathname)) paths.push(u.pathname);
  }
  if (courses.length === 0) return {unsupported: true};
  return {course_index: true, courses, navigation_paths: paths};
})()
