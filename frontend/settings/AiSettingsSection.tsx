// The local edition's AI section: provider, endpoint and models, the model mode, the API key in the
// system credential store, and a connection test. Nothing here is saved until its own button says so,
// except the mode, which is saved when it is chosen.
import { Bot, Check, Eye, EyeOff, LoaderCircle } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { deleteAiKey, promptTexts, readAiKeyStatus, requestAi, saveAiKey, type ApiKeyStatus } from '../ai';
import { isDesktopHost } from '../host/invoke';
import { useI18n } from '../i18n/LanguageProvider';
import type { MessageKey } from '../i18n/translate';
import { AiProviderPresets, type AiModelMode, type AiProvider } from '../model/aiConfiguration';
import { useLibraryStore } from '../store';
import { confirmDialog } from '../ui/appDialogs';
import { CancelRequestButton } from '../ui/CancelRequestButton';
import { useCancellableRequest } from '../ui/useCancellableRequest';
import { fieldClass, primaryButtonClass, secondaryButtonClass } from '../ui/SmallDialog';
import { checkAiModelFields, type AiModelFields } from './aiModelsCheck';
import { aiSettingsText, connectionFailureText, sectionFailureText } from './aiSettingsTexts';
import { ChoiceCard, MessageLine, SettingsHint, SettingsSection } from './SettingsSection';

const providers: { id: AiProvider; title: MessageKey | null; caption: MessageKey }[] = [
  { id: 'deepseek', title: null, caption: 'settings.officialApi' },
  { id: 'ollama', title: 'settings.localModel', caption: 'settings.ollamaFree' },
  { id: 'custom', title: 'settings.customApi', caption: 'settings.openAiCompatible' },
];

const modes: { id: AiModelMode; name: MessageKey; hint: MessageKey }[] = [
  { id: 'balanced', name: 'settings.smartRouting', hint: 'settings.smartRoutingHint' },
  { id: 'pro', name: 'settings.qualityOnly', hint: 'settings.qualityOnlyHint' },
];

const statusKeys: Record<ApiKeyStatus['source'], MessageKey> = {
  keychain: 'settings.statusKeychain',
  environment: 'settings.statusEnvironment',
  none: 'settings.statusNone',
};

/** The usual shape of a provider key, for the field's placeholder. */
const KEY_PLACEHOLDER = 'sk-xxxxxxxxxxxxxxxxxxxxxxxx';

interface Messages {
  error: string | null;
  success: string | null;
}
const noMessages: Messages = { error: null, success: null };

/**
 * What the section is waiting for. These run side by side (the status is still being read when the
 * models are saved, a connection test saves the models first, a key can be saved meanwhile), so each is
 * running or not on its own. The connection test's own wait is the cancellable request's.
 */
type BusyTask = 'statusRead' | 'keySave' | 'modelsSave';
type Busy = ReadonlySet<BusyTask>;
const idle: Busy = new Set();

/** The update for `task` beginning. */
function started(task: BusyTask): (busy: Busy) => Busy {
  return (busy) => (busy.has(task) ? busy : new Set([...busy, task]));
}

/** The update for `task` having ended. */
function ended(task: BusyTask): (busy: Busy) => Busy {
  return (busy) => (busy.has(task) ? new Set([...busy].filter((running) => running !== task)) : busy);
}

function fieldsFromStore(): AiModelFields {
  const { provider, baseUrl, automaticModel, qualityModel } = useLibraryStore.getState().aiConfiguration;
  return { provider, baseUrl, automaticModel, qualityModel };
}

function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-xs font-medium text-stone-600">
        {label}
      </label>
      {children}
    </div>
  );
}

export function AiSettingsSection({ resetKey }: { resetKey: number }) {
  const { t } = useI18n();
  const modelMode = useLibraryStore((state) => state.aiModelMode);
  const updateAiModelMode = useLibraryStore((state) => state.updateAiModelMode);
  const updateAiConfiguration = useLibraryStore((state) => state.updateAiConfiguration);

  const [fields, setFields] = useState<AiModelFields>(fieldsFromStore);
  const [keyText, setKeyText] = useState('');
  const [keyShown, setKeyShown] = useState(false);
  const [status, setStatus] = useState<ApiKeyStatus | null>(null);
  const [messages, setMessages] = useState<Messages>(noMessages);
  const [busy, setBusy] = useState<Busy>(idle);
  const readingStatus = busy.has('statusRead');
  const savingKey = busy.has('keySave');
  const savingModels = busy.has('modelsSave');
  // The connection test can be cancelled while the provider keeps it waiting.
  const connectionTest = useCancellableRequest();
  const testing = connectionTest.busy;
  // Only the newest status read may set the status.
  const statusRead = useRef(0);
  // Storing the models resets the dialog; that reset keeps the result line the save is about to show.
  const storingModels = useRef(false);

  const showError = (error: string) => setMessages({ error, success: null });
  const showSuccess = (success: string) => setMessages({ error: null, success });
  const clearMessages = () => setMessages(noMessages);

  async function refreshStatus(): Promise<ApiKeyStatus> {
    const read = ++statusRead.current;
    setBusy(started('statusRead'));
    try {
      const next = await readAiKeyStatus();
      if (read === statusRead.current) setStatus(next);
      return next;
    } finally {
      if (read === statusRead.current) setBusy(ended('statusRead'));
    }
  }

  // Every reset of the dialog: the stored values again, the key field empty and hidden, no messages.
  useEffect(() => {
    setFields(fieldsFromStore());
    setKeyText('');
    setKeyShown(false);
    if (!storingModels.current) setMessages(noMessages);
    setStatus(null);
    // A page outside the desktop app has no credential store to ask.
    if (!isDesktopHost()) return;
    refreshStatus().catch((error: unknown) => showError(sectionFailureText(error, aiSettingsText.statusReadFailed())));
  }, [resetKey]);

  const chooseProvider = (provider: AiProvider) => {
    const { baseUrl, automaticModel, qualityModel } = AiProviderPresets[provider];
    setFields({ provider, baseUrl, automaticModel, qualityModel });
    clearMessages();
  };
  const editField = (name: keyof Omit<AiModelFields, 'provider'>, value: string) => setFields((current) => ({ ...current, [name]: value }));

  /** Checks and stores the four fields; answers whether they were stored. */
  async function saveModels(): Promise<boolean> {
    const checked = checkAiModelFields(fields);
    if (!checked.ok) {
      showError(checked.error === 'url' ? aiSettingsText.urlInvalid() : aiSettingsText.modelsMissing());
      return false;
    }
    clearMessages();
    setBusy(started('modelsSave'));
    storingModels.current = true;
    try {
      await updateAiConfiguration(checked.configuration);
      showSuccess(checked.configuration.provider === 'ollama' ? aiSettingsText.ollamaSaved() : aiSettingsText.modelsSaved());
      return true;
    } catch (error) {
      showError(sectionFailureText(error, aiSettingsText.modelsSaveFailed()));
      return false;
    } finally {
      storingModels.current = false;
      setBusy(ended('modelsSave'));
    }
  }

  async function chooseMode(mode: AiModelMode) {
    if (mode === modelMode) return;
    clearMessages();
    setBusy(started('modelsSave'));
    try {
      await updateAiModelMode(mode);
      showSuccess(mode === 'pro' ? aiSettingsText.proSaved() : aiSettingsText.balancedSaved());
    } catch (error) {
      showError(sectionFailureText(error, aiSettingsText.modeSaveFailed()));
    } finally {
      setBusy(ended('modelsSave'));
    }
  }

  async function storeKey() {
    if (keyText.trim() === '') {
      showError(aiSettingsText.keyBlank());
      return;
    }
    clearMessages();
    setBusy(started('keySave'));
    try {
      await saveAiKey(keyText);
      statusRead.current += 1;
      setBusy(ended('statusRead'));
      setStatus({ configured: true, source: 'keychain' });
      setKeyText('');
      showSuccess(aiSettingsText.keySaved());
    } catch (error) {
      showError(sectionFailureText(error, aiSettingsText.keySaveFailed()));
    } finally {
      setBusy(ended('keySave'));
    }
  }

  async function clearKey() {
    if (!(await confirmDialog(aiSettingsText.clearQuestion(), { danger: true }))) return;
    clearMessages();
    try {
      await deleteAiKey();
      const next = await refreshStatus();
      showSuccess(next.configured ? aiSettingsText.keyClearedEnvironmentRemains() : aiSettingsText.keyCleared());
    } catch (error) {
      showError(sectionFailureText(error, aiSettingsText.keyClearFailed()));
    }
  }

  async function testConnection() {
    const test = connectionTest.start();
    if (!test) return;
    clearMessages();
    try {
      if (!(await saveModels())) return;
      // Any reply will do: the call itself is the test.
      await requestAi(promptTexts().connectionTest, 'quality', 'general', test.signal);
      if (test.isCurrent()) showSuccess(aiSettingsText.testSucceeded());
    } catch (error) {
      if (test.isCurrent()) showError(connectionFailureText(error));
    } finally {
      test.finish();
    }
  }

  const isOllama = fields.provider === 'ollama';
  const configured = status?.configured === true;
  const testDisabled = testing || (!isOllama && !configured);

  return (
    <SettingsSection icon={<Bot />} heading={t('settings.aiModels')} ruled>
      <div className="grid grid-cols-3 gap-2" data-ai-providers="">
        {providers.map((provider) => (
          <ChoiceCard
            key={provider.id}
            chosen={fields.provider === provider.id}
            onChoose={() => chooseProvider(provider.id)}
            name={provider.title ? t(provider.title) : 'DeepSeek'}
            description={t(provider.caption)}
            cardId={{ 'data-ai-provider': provider.id }}
          />
        ))}
      </div>
      {isOllama && <SettingsHint>{t('settings.ollamaHint')}</SettingsHint>}

      <Field id="ai-base-url" label={t('settings.apiUrl')}>
        <input
          id="ai-base-url"
          className={`${fieldClass} font-mono`}
          placeholder="https://.../v1/chat/completions"
          value={fields.baseUrl}
          spellCheck={false}
          onChange={(event) => editField('baseUrl', event.target.value)}
        />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field id="ai-automatic-model" label={t('settings.automaticModel')}>
          <input
            id="ai-automatic-model"
            className={fieldClass}
            placeholder={t('settings.automaticPlaceholder')}
            value={fields.automaticModel}
            spellCheck={false}
            onChange={(event) => editField('automaticModel', event.target.value)}
          />
        </Field>
        <Field id="ai-quality-model" label={t('settings.qualityModel')}>
          <input
            id="ai-quality-model"
            className={fieldClass}
            placeholder={t('settings.qualityPlaceholder')}
            value={fields.qualityModel}
            spellCheck={false}
            onChange={(event) => editField('qualityModel', event.target.value)}
          />
        </Field>
      </div>
      <SettingsHint>{t('settings.modelHint')}</SettingsHint>

      <div className="grid grid-cols-2 gap-3" data-ai-modes="">
        {modes.map((mode) => (
          <ChoiceCard
            key={mode.id}
            chosen={modelMode === mode.id}
            disabled={savingModels}
            onChoose={() => void chooseMode(mode.id)}
            name={t(mode.name)}
            description={t(mode.hint)}
            cardId={{ 'data-ai-mode': mode.id }}
          />
        ))}
      </div>
      <div>
        <button type="button" className={secondaryButtonClass} disabled={savingModels} onClick={() => void saveModels()}>
          {savingModels && <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />}
          {t('settings.saveModels')}
        </button>
      </div>

      {!isOllama && (
        <div className="flex flex-col gap-2 rounded-2xl border border-stone-200 bg-stone-50/60 p-3" data-ai-key-block="">
          <div className="flex items-center justify-between gap-2 text-xs">
            <span className="font-medium text-stone-600">{t('settings.apiStatus')}</span>
            <KeyStatus status={status} reading={readingStatus} />
          </div>
          <Field id="ai-api-key" label={t('settings.apiKey')}>
            <div className="flex items-center gap-2">
              <input
                id="ai-api-key"
                type={keyShown ? 'text' : 'password'}
                className={`${fieldClass} font-mono`}
                placeholder={KEY_PLACEHOLDER}
                value={keyText}
                autoComplete="off"
                spellCheck={false}
                onChange={(event) => setKeyText(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
                    event.preventDefault();
                    void storeKey();
                  }
                }}
              />
              <button
                type="button"
                className="inline-flex h-9 w-9 shrink-0 items-center justify-center rounded-xl text-stone-500 hover:bg-stone-100"
                aria-label={keyShown ? t('settings.hideApiKey') : t('settings.showApiKey')}
                title={keyShown ? t('settings.hideApiKey') : t('settings.showApiKey')}
                onClick={() => setKeyShown((shown) => !shown)}
              >
                {keyShown ? <EyeOff aria-hidden="true" className="h-4 w-4" /> : <Eye aria-hidden="true" className="h-4 w-4" />}
              </button>
            </div>
          </Field>
          <SettingsHint>{t(isDesktopHost() ? 'settings.desktopKeyHint' : 'settings.browserKeyHint')}</SettingsHint>
          <div className="flex flex-wrap gap-2">
            <button type="button" className={primaryButtonClass} disabled={savingKey || keyText.trim() === ''} onClick={() => void storeKey()}>
              {savingKey && <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />}
              {t('settings.saveKey')}
            </button>
            {configured && status?.source !== 'environment' && (
              <button type="button" className={secondaryButtonClass} onClick={() => void clearKey()}>
                {t('settings.clearKey')}
              </button>
            )}
          </div>
        </div>
      )}

      <div className="flex flex-col gap-2" data-ai-test="">
        <MessageLine text={messages.error ?? messages.success} error={messages.error !== null} />
        <div>
          <button type="button" className={primaryButtonClass} disabled={testDisabled} onClick={() => void testConnection()}>
            {testing && <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />}
            {t('settings.testConnection')}
          </button>
          {testing && <CancelRequestButton className={`${secondaryButtonClass} ml-2`} data-cancel-connection-test="" onCancel={connectionTest.cancel} />}
        </div>
      </div>
    </SettingsSection>
  );
}

function KeyStatus({ status, reading }: { status: ApiKeyStatus | null; reading: boolean }) {
  const { t } = useI18n();
  if (reading) {
    return (
      <span className="inline-flex items-center gap-1.5 text-stone-500" data-key-status="reading">
        <LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
        {t('settings.reading')}
      </span>
    );
  }
  if (status === null) {
    return isDesktopHost() ? (
      <span className="text-stone-500" data-key-status="unknown">—</span>
    ) : (
      <span className="text-stone-500" data-key-status="browser">{t('settings.statusBrowser')}</span>
    );
  }
  return (
    <span className={`inline-flex items-center gap-1.5 ${status.configured ? 'text-emerald-700' : 'text-stone-500'}`} data-key-status={status.source}>
      {status.configured ? <Check aria-hidden="true" className="h-3.5 w-3.5" /> : <span aria-hidden="true" className="h-2 w-2 rounded-full bg-stone-300" />}
      {t(statusKeys[status.source])}
    </span>
  );
}
