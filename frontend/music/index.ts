// The writing music panel.
export { MusicPanel } from './MusicPanel';
