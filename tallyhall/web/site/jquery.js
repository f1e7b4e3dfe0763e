// The site's small script helper, loaded by every page before popup.js,
// which needs nothing from it. It offers $(f) to run f once the page is
// read, for what a site's owner adds to header.js or footer.js.
var $ = window.$ || function (f) {
  if (typeof f !== 'function')
    return;
  if (document.readyState !== 'loading')
    f();
  else
    document.addEventListener('DOMContentLoaded', f);
};
