// The directory sidebar of the open work, and its windowing of long chapter lists.
export { DirectorySidebar } from './DirectorySidebar';
export { windowSections } from './directoryWindow';
export { useDirectoryWindow } from './useDirectoryWindow';
