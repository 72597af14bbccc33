import { applyStoredTheme } from './appearance/themes';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import 'lxgw-wenkai-screen-webfont/lxgwwenkaigbscreen.css';
import './styles/index.css';
import { App } from './App';

// The theme goes on the root element before React draws anything (theme-init.js did the same
// even earlier; this keeps the module state in step with it).
applyStoredTheme();

const rootElement = document.getElementById('root');
if (rootElement) {
  createRoot(rootElement).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
