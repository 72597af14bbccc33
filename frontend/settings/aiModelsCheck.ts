// What "save model settings" checks before it stores anything.
import { normalizeAiConfiguration, type AiConfiguration, type AiProvider } from '../model/aiConfiguration';

export interface AiModelFields {
  provider: AiProvider;
  baseUrl: string;
  automaticModel: string;
  qualityModel: string;
}

export type AiModelsCheck = { ok: true; configuration: AiConfiguration } | { ok: false; error: 'url' | 'models' };

function isHttpUrl(text: string): boolean {
  try {
    const { protocol } = new URL(text);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/** The URL is checked after normalising (a blank one takes the preset's); the models as typed. */
export function checkAiModelFields(fields: AiModelFields): AiModelsCheck {
  const configuration = normalizeAiConfiguration(fields);
  if (!isHttpUrl(configuration.baseUrl)) return { ok: false, error: 'url' };
  if (fields.automaticModel.trim() === '' || fields.qualityModel.trim() === '') return { ok: false, error: 'models' };
  return { ok: true, configuration };
}
