// The store applies the model mode and provider configuration it loads or changes to the request layer.
import { installLibraryStoreHooks } from '../library/store';
import { applyAiConfiguration, applyAiModelMode } from './aiRequest';

export function installAiLayer(): void {
  installLibraryStoreHooks({ ai: { applyAiModelMode, applyAiConfiguration } });
}
