// The dialog that tells the writer the library file was replaced under the app.
export { ReplacedLibraryDialog } from './ReplacedLibraryDialog';
