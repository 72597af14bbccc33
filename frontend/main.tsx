import { applyStoredTheme } from './appearance/themes';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import 'lxgw-wenkai-screen-webfont/lxgwwenkaigbscreen.css';
import './styles/index.css';
import { App } from './App';
import { cloudEdition } from './composition/cloudEdition';
import { localEdition } from './composition/localEdition';
import { isCloudMode } from './config/build';
import { startAfterBrandMark } from './ui/brandMarkReady';
import { createLibraryStore, openPageStore, startLibraryLoad } from './store';

// The theme goes on the root element before React draws anything (theme-init.js did the same
// even earlier; this keeps the module state in step with it).
applyStoredTheme();
// The one place that picks the edition: everything below is handed what it uses.
const edition = isCloudMode ? cloudEdition() : localEdition();
openPageStore(createLibraryStore({ services: edition.store }));
if (edition.loadsLibraryAtStart) startLibraryLoad();

const rootElement = document.getElementById('root');
if (rootElement) {
  void startAfterBrandMark(() =>
    createRoot(rootElement).render(
      <StrictMode>
        <App edition={edition} />
      </StrictMode>,
    ),
  );
}
