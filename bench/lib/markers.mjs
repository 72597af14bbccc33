// Texts the bench types and then looks for. WebDriver types the second of two equal characters in
// a row as nothing, so a marker never holds one: then a marker not found means a save was lost.

/** `prefix` and the clock in base 36, with an `x` (or a `y` after an `x`) between two equal characters. */
export function typedMarker(prefix = 'bench') {
  let marker = '';
  for (const character of `${prefix}${Date.now().toString(36)}`) {
    if (character === marker.at(-1)) marker += character === 'x' ? 'y' : 'x';
    marker += character;
  }
  return marker;
}
