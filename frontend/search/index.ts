// What other folders use of the search feature.
export { StorySearchDialog } from './StorySearchDialog';
export { useStorySearchState } from './storySearchState';
export { type AiStorySearchTabProps } from './storySearchTabs';
