// What the features know of the writing desk: the window events it answers, the signed-in account and
// its feature flags, the notice line, and what the composition root hands it. It lies below the
// features and imports none of them; the desk itself (shell/AppShell) is drawn by the root alone.
export * from './account';
export * from './deskEvents';
export * from './deskServices';
export { createNoticeController } from './notice';
