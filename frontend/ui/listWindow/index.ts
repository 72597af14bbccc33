// Building only part of a long list, so thousands of rows are not all laid out. Lists whose items'
// heights are known or measured (the directory, the chapter manager, the found chapters) build
// the items near the visible part and stand in for the rest with gaps of their height; a list of
// editable rows whose height shows only once laid out (the import preview) builds a first page and
// a page more as its end comes near. Either way the list is drawn from segments by windowedItems.
export { wholeSections, windowSections, type Segment, type WindowSection } from './listWindow';
export { useListWindow } from './useListWindow';
export { ROWS_PER_PAGE, useRowsInView } from './useRowsInView';
export { windowedItems } from './windowedItems';
