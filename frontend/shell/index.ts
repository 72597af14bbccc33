// What the features know of the writing desk: the window events it answers, the signed-in account and
// its feature flags, the notice line, the loading screen, and what the composition root hands it. The
// desk itself (AppShell) is drawn by the root alone.
export * from './account';
export * from './deskEvents';
export * from './deskServices';
export { createNoticeController } from './notice';
export { LoadingScreen } from './LoadingScreen';
