// The workspace's confirmations and messages, in one place so they can move to the app's own dialogs.

/** Resolves true only when the writer agrees. */
export async function confirmAction(message: string): Promise<boolean> {
  return window.confirm(message);
}

export async function showMessage(message: string): Promise<void> {
  window.alert(message);
}
