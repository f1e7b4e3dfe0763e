// Runs at the top of every page of the site, before the navigation bar.
// A site's owner may write a banner here, e.g.
//   document.write('<h1>My collection</h1>');
