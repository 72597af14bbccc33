/** Asks the inspiration card editor to open a card, or a new card for null. */
export function openInspirationCard(cardId: string | null): void {
  window.dispatchEvent(new CustomEvent('tamsel-open-inspiration-card', { detail: { cardId } }));
}
