// The AI layer's places in the library store: the model mode and provider configuration it loads or
// changes reach every request, story memory is made and refreshed in the background, and the
// proofreading panel's AI check asks the model.
import { installLibraryStoreHooks } from '../store';
import { applyAiConfiguration, applyAiModelMode } from './aiRequest';
import { installProofreadingCheck } from './proofreading';
import { generateStoryMemory, scheduleMemoryRefresh } from './storyMemory';

export function installAiLayer(): void {
  installLibraryStoreHooks({
    ai: { applyAiModelMode, applyAiConfiguration },
    storyMemory: { generateStoryMemory, scheduleStoryMemoryRefresh: scheduleMemoryRefresh },
  });
  installProofreadingCheck();
}
