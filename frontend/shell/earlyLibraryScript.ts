// The page's first script, built as one file of its own (vite.config.ts) and run before the main
// script has been fetched: in local mode it opens the library database and reads what the
// repository's load answers, so the host reads and hands over the rows while the page's main
// script loads. The SQLite repository's first load takes this read instead of reading again.
import { isCloudMode } from '../config/build';
import { isDesktopHost } from '../host/invoke';
import { Database } from '../host/sql';
import { offerEarlyLibraryRead } from '../storage/earlyLibraryRead';
import { LibraryDatabase } from '../storage/libraryDatabase';
import { LIBRARY_DATABASE, readLibrary } from '../storage/libraryRead';

if (!isCloudMode && isDesktopHost()) {
  offerEarlyLibraryRead(Database.load(LIBRARY_DATABASE).then((database) => readLibrary(new LibraryDatabase(database))));
}
