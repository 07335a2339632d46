/can only be accessed by logging in through your LMS or Single Sign-On/i.test((document.body && document.body.innerText) || "")
