// Tools for ordering and timing asynchronous work. They import nothing of the app, so every layer
// may use them: the storage's locks and sends, the store's saves, the editor's autosave.
export { MaxWait } from './maxWait';
export { QuietTimer } from './quietTimer';
export { sendInOrder } from './sendInOrder';
export { SerialQueue, startNow } from './serialQueue';
export { settleAll } from './settleAll';
