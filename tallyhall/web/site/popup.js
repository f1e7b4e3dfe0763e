// Pop-up texts of the site's further-information links. A page calls
// popup(html) from a link's onmouseover; the text shows beside the pointer
// while the pointer stays over the link. The text comes escaped from the
// generator, so it is shown as the HTML it is.
(function () {
  'use strict';
  var box = null;

  function theBox() {
    if (!box) {
      box = document.createElement('div');
      box.className = 'popup';
      box.style.display = 'none';
      document.body.appendChild(box);
    }
    return box;
  }

  function place(e) {
    var b = theBox();
    var x = e.clientX + 14, y = e.clientY + 14;
    var room = document.documentElement.clientWidth;
    if (x + b.offsetWidth > room)
      x = Math.max(0, room - b.offsetWidth - 4);
    b.style.left = (x + window.pageXOffset) + 'px';
    b.style.top = (y + window.pageYOffset) + 'px';
  }

  window.popup = function (html) {
    var e = window.event;
    var link = e ? (e.currentTarget || e.srcElement) : null;
    var b = theBox();
    b.innerHTML = html;
    b.style.display = 'block';
    if (e)
      place(e);
    if (link && !link.popupFollows) {
      link.popupFollows = true;
      link.addEventListener('mousemove', place);
      link.addEventListener('mouseout', function () {
        theBox().style.display = 'none';
      });
    }
  };
})();
