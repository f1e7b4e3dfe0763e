// Runs at the bottom of every page of the site, after the navigation bar.
// A site's owner may write a footer here, e.g.
//   document.write('<p>Made with the Veskar Collection Manager</p>');
