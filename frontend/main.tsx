import { applyStoredTheme } from './appearance/themes';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import 'lxgw-wenkai-screen-webfont/lxgwwenkaigbscreen.css';
import './styles/index.css';
import { App } from './App';
import { installAiLayer } from './ai/installAiLayer';
import { startAfterBrandMark } from './ui/brandMarkReady';
import { installChapterHistory } from './history/pageHistory';
import { startLibraryLoad } from './store';
import { isCloudMode } from './config/build';

// The theme goes on the root element before React draws anything (theme-init.js did the same
// even earlier; this keeps the module state in step with it).
applyStoredTheme();
// The store's save, delete and restore paths take their snapshots from the page's chapter history.
installChapterHistory();
// The model mode and provider the store loads reach every AI request.
installAiLayer();
// Local mode: the host reads the library while the loading screen is drawn (the cloud edition waits
// for the account gate, which knows whose library it is).
if (!isCloudMode) startLibraryLoad();

const rootElement = document.getElementById('root');
if (rootElement) {
  void startAfterBrandMark(() =>
    createRoot(rootElement).render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  );
}
