// Colours as the page draws them: contrast ratios of computed CSS colours, in any form the page
// gives (rgb(), oklch() …), worked out in the page through a one-pixel canvas.

/** [[foreground, background], …] of CSS colour texts → [{ ratio, darkGround }], WCAG contrast each. */
export function contrastRatios(browser, pairs) {
  return browser.execute((pairs) => {
    const context = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
    const luminance = (colour) => {
      context.clearRect(0, 0, 1, 1);
      context.fillStyle = colour;
      context.fillRect(0, 0, 1, 1);
      const [r, g, b] = context.getImageData(0, 0, 1, 1).data;
      const linear = (v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    return pairs.map(([fore, back]) => {
      const [a, b] = [luminance(fore), luminance(back)];
      return { ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05), darkGround: b < 0.05 };
    });
  }, pairs);
}
