// Runs before the first paint: puts the stored interface theme on the root element.
// Keep the id list in step with interfaceThemes in appearance/themes.ts (a test checks it).
(function () {
  var themes = ['saffel', 'matcha', 'sakura', 'mist', 'night'];
  var theme = 'saffel';
  try {
    var stored = window.localStorage.getItem('tamsel-interface-theme');
    if (stored !== null && themes.indexOf(stored) !== -1) theme = stored;
  } catch (error) {
    // Unreadable storage gives the default theme.
  }
  document.documentElement.setAttribute('data-theme', theme);
})();
