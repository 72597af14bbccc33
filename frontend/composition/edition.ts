// What an edition of the app is made of: the services the library store is created with, what the
// desk, the editor and the settings dialog are handed, and the gate the desk opens behind.
import type { ComponentType, ReactNode } from 'react';
import type { EditorServices } from '../editor';
import type { SettingsSections } from '../settings';
import type { DeskServices } from '../deskContract';
import type { LibraryStoreServices } from '../store';

export interface Edition {
  store: LibraryStoreServices;
  desk: DeskServices;
  editor: EditorServices;
  settingsSections: SettingsSections;
  /** Opens the desk: at once in the local edition, after sign-in in the cloud edition. */
  AccountGate: ComponentType<{ children: ReactNode }>;
  /** The local edition reads the library while the loading screen is drawn; the cloud edition waits
   *  for the account gate, which knows whose library it is. */
  loadsLibraryAtStart: boolean;
}
