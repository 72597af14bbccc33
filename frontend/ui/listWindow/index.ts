// Building only part of a long list, so thousands of rows do not all have to be laid out.
export { ESTIMATED_HEIGHT, OVERSCAN_PX, WINDOW_FROM_CHAPTERS, wholeSections, windowSections, type Segment, type Viewport, type WindowSection } from './listWindow';
export { useDirectoryWindow } from './useListWindow';
export { ROWS_PER_PAGE, useRowsInView } from './useRowsInView';
export { windowedItems } from './windowedItems';
