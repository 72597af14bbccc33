// The pane's two remembered choices: the formatting toolbar folded away, and the first-use guide
// dismissed. Both are kept on the device; a refused write keeps the choice for this run.
import { useEffect, useState } from 'react';
import { dismissWritingGuide, readToolbarCollapsed, readWritingGuideDismissed, writeToolbarCollapsed } from './editorPreferences';

export function useEditorPreferences() {
  const [toolbarCollapsed, setToolbarCollapsed] = useState(readToolbarCollapsed);
  useEffect(() => writeToolbarCollapsed(toolbarCollapsed), [toolbarCollapsed]);
  const [guideDismissed, setGuideDismissed] = useState(readWritingGuideDismissed);
  const dismissGuide = () => {
    setGuideDismissed(true);
    dismissWritingGuide();
  };
  return { toolbarCollapsed, setToolbarCollapsed, guideDismissed, dismissGuide };
}
