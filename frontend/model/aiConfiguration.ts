// AI provider configuration and its presets.

export type AiProvider = 'deepseek' | 'ollama' | 'custom';
export type AiModelMode = 'balanced' | 'pro';

export interface AiConfiguration {
  provider: AiProvider;
  /** The full chat-completion URL; nothing is appended to it. */
  baseUrl: string;
  automaticModel: string;
  qualityModel: string;
}

export const AiProviderPresets: Readonly<Record<AiProvider, Readonly<AiConfiguration>>> = {
  deepseek: {
    provider: 'deepseek',
    baseUrl: 'https://api.deepseek.com/chat/completions',
    automaticModel: 'deepseek-v4-flash',
    qualityModel: 'deepseek-v4-pro',
  },
  ollama: {
    provider: 'ollama',
    baseUrl: 'http://127.0.0.1:11434/v1/chat/completions',
    automaticModel: 'qwen3:8b',
    qualityModel: 'qwen3:14b',
  },
  custom: {
    provider: 'custom',
    baseUrl: 'https://api.example.com/v1/chat/completions',
    automaticModel: 'your-fast-model',
    qualityModel: 'your-quality-model',
  },
};

export function defaultAiConfiguration(): AiConfiguration {
  return { ...AiProviderPresets.deepseek };
}

function trimmedText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** Never fails: unknown providers become deepseek, and blank fields take the provider's preset. */
export function normalizeAiConfiguration(value: unknown): AiConfiguration {
  const source = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const provider: AiProvider = source.provider === 'ollama' || source.provider === 'custom' ? source.provider : 'deepseek';
  const preset = AiProviderPresets[provider];
  return {
    provider,
    baseUrl: trimmedText(source.baseUrl) || preset.baseUrl,
    automaticModel: trimmedText(source.automaticModel) || preset.automaticModel,
    qualityModel: trimmedText(source.qualityModel) || preset.qualityModel,
  };
}

export function normalizeAiModelMode(value: unknown): AiModelMode {
  return value === 'pro' ? 'pro' : 'balanced';
}
