// The directory sidebar of the open work.
export { DirectorySidebar } from './DirectorySidebar';
