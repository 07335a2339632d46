(() => {
  // Runs in the program's own script world, in every frame, at document
  // start: the page's scripts see neither this code nor the handler.
  const handler = window.webkit && window.webkit.messageHandlers
    && window.webkit.messageHandlers.fernwhistleExternalFrame;
  if (!handler) return;
  const post = (message) => {
    try {
      handler.postMessage(message);
    } catch (e) {
    }
  };
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  const token = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  // Only the program's own readers run in a frame, never code a message
  // carries: a page that forges a request can only make a reader run.
  const readers = READERS;
  const framesBelow = (root) => {
    const found = [];
    const walk = (w, depth) => {
      if (depth > 8) return;
      for (let i = 0; i < w.length && found.length < 64; i++) {
        found.push(w[i]);
        walk(w[i], depth + 1);
      }
    };
    try {
      walk(root, 0);
    } catch (e) {
    }
    return found;
  };
  const run = async (request) => {
    const reader = readers[request.name];
    let reply;
    try {
      reply = {ok: true, result: reader ? await reader(request.args || {}) : null};
      if (!reader) reply = {ok: false, result: null};
    } catch (e) {
      reply = {ok: false, result: null};
    }
    post({reply: true, token: token, nonce: request.nonce, name: request.name, args: request.args, ok: reply.ok,
          result: reply.result});
  };
  window.addEventListener("message", (event) => {
    const request = event.data;
    if (!request || typeof request !== "object" || request.fernwhistleRelay !== 1) return;
    if (request.token !== token || typeof request.nonce !== "string") return;
    run(request);
  });
  if (window === window.top) {
    // The program asks the main frame's agent to reach a frame by token.
    Object.defineProperty(window, "__fernwhistleRelay", {
      value: (request) => {
        const message = {fernwhistleRelay: 1, token: request.token, nonce: request.nonce, name: request.name,
                         args: request.args};
        if (request.token === token) {
          run(message);
          return true;
        }
        for (const frame of framesBelow(window)) {
          try {
            frame.postMessage(message, "*");
          } catch (e) {
          }
        }
        return true;
      }
    });
  }
  post({ready: true, token: token, url: location.href, origin: self.origin});
})();
