// Adopting a draft of the assistant into the story workspace. The adopt dialog comes with the story
// workspace; until it is on the desk, a draft stays in the conversation and nothing is adopted.
import type { AssistantModel } from './useAssistant';

/** Whether the adopt buttons are offered: not until the adopt dialog is on the desk. */
export const ADOPTION_AVAILABLE = false;

export function AssistantAdoption(_props: { model: AssistantModel }) {
  return null;
}
