// Puts a stand-in for the desktop host's message handler on the window, the way the web view
// provides it, so that invoke() reaches `postMessage` in tests; removeBridge() takes it away again.

type PostMessage = (message: never) => unknown;

type BridgeWindow = { webkit?: { messageHandlers: { tamsel: { postMessage: PostMessage } } } };

export function installBridge(postMessage: PostMessage): void {
  (window as unknown as BridgeWindow).webkit = { messageHandlers: { tamsel: { postMessage } } };
}

export function removeBridge(): void {
  delete (window as unknown as BridgeWindow).webkit;
}
