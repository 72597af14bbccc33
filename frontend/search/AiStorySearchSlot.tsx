// The story search's AI tab, which the AI assistant supplies; the dialog keeps its state while closed.
import { AiStorySearchTab, type AiStorySearchTabProps } from '../ai/storySearch/AiStorySearchTab';

export type { AiStorySearchTabProps };

export function AiStorySearchSlot(props: AiStorySearchTabProps) {
  return <AiStorySearchTab {...props} />;
}
