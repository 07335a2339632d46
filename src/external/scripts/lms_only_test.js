/can only be accessed by logging in through your LMS or Single Sign-On/i.test((dom.body() && dom.innerText(dom.body())) || "")
