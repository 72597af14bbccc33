// The control that abandons a running AI request where its busy state shows. The page stops waiting
// and drops whatever answer comes later; the host's own time-out still ends the exchange itself.
import type { ButtonHTMLAttributes } from 'react';
import { useI18n } from '../i18n/LanguageProvider';

type CancelRequestButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'type' | 'children' | 'onClick'> & { onCancel: () => void };

const defaultClass = 'shrink-0 rounded-lg border border-stone-200 bg-white px-2 py-0.5 text-xs text-stone-600 hover:bg-stone-100';

export function CancelRequestButton({ onCancel, className = defaultClass, ...props }: CancelRequestButtonProps) {
  const { t } = useI18n();
  return (
    <button type="button" className={className} {...props} onClick={onCancel}>
      {t('common.cancel')}
    </button>
  );
}
