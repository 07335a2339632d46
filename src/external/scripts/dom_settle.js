// Resolves once the page has been quiet for 350 ms, at the latest after 1600 ms.
return await new Promise((resolve) => {
  let quiet = null;
  let limit = null;
  let observer = null;
  const finish = () => {
    if (observer) observer.disconnect();
    clearTimeout(quiet);
    clearTimeout(limit);
    resolve({ready: dom.readyState()});
  };
  observer = new MutationObserver(() => {
    clearTimeout(quiet);
    quiet = setTimeout(finish, 350);
  });
  observer.observe(dom.get(document, "documentElement"), {childList: true, characterData: true, subtree: true});
  quiet = setTimeout(finish, 350);
  limit = setTimeout(finish, 1600);
});
