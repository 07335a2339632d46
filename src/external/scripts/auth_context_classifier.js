// Reads only what the page shows: a course code in the address proves nothing.
const classify = (courseCode) => {
  const body = text(dom.body());
  const headings = dom.all("h1, h2, h3, [role=heading], nav, [aria-label*=breadcrumb]")
    .filter(visible).map(text).filter((t) => t.length < 700);
  const context = [dom.title()].concat(headings).join(" ");
  const codes = courseCodes(context);
  const directory = codes.length > 1
    && headings.some((h) => /^(?:my |all |current |your )?courses$|^course (?:list|directory)$/i.test(h.trim()));
  const launchExpired = /\b(?:session|launch) (?:has )?expired|\binvalid (?:state|nonce)|\brelaunch\b[\s\S]*\b(?:canvas|quercus)\b/i;
  let auth = "UNKNOWN";
  if (launchExpired.test(body)) auth = "LAUNCH_EXPIRED";
  else if (controls().some((c) => /^(accept|agree|authorize|allow access)(\b|$)/i.test(label(c)))
           && /consent|permission|terms|access your|authorize/i.test(body)) auth = "CONSENT_REQUIRED";
  else if (dom.first("[autocomplete=one-time-code]")
           || /multi.factor authentication|Duo Push|enter.*verification code|approve.*sign.in/i.test(body)) auth = "MFA_REQUIRED";
  else if (dom.all("iframe").some((f) => visible(f) && (dom.attr(f, "src") || "").includes("captcha"))
           || /verify you are human/i.test(body)) auth = "CAPTCHA_REQUIRED";
  else if (dom.all("input[type=password]").some(visible) && !/access code required/i.test(body)) auth = "AUTH_REQUIRED";
  else if (/authorization error|use the go to tool|please (?:log|sign) in|sign in with your school|select your (?:school|institution)/i.test(body)) auth = "AUTH_REQUIRED";
  else if (/\blog(?:ged)? (?:in as|out)\b|\blogout\b|\bsign out\b/i.test(body)) auth = "VALID";
  return {
    auth,
    page_kind: directory ? "COURSE_DIRECTORY" : "COURSE_OR_OTHER",
    course_codes: codes,
    course_match: codes.includes(courseCode),
    course_mismatch: codes.length > 0 && !codes.includes(courseCode),
    ready: dom.readyState(),
    body_size: body.length,
    heading_count: headings.length,
    frame_count: dom.all("iframe").length,
    has_task_heading: /assignments|exercises|course work|homework|registration/i.test(context),
  };
};
