// Creating, naming, covering and deleting a work, shared by the bookshelf and the directory.
export { isCoverDataUrl } from './coverImage';
export { DeleteWorkDialog } from './DeleteWorkDialog';
export { type NameRequest, nameRequestKey, useWorkActions } from './useWorkActions';
export { WorkNameDialog } from './WorkNameDialog';
