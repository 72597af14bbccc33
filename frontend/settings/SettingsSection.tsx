// One section of the settings dialog: a heading with its icon, then the section's controls.
import { Check } from 'lucide-react';
import type { ReactNode } from 'react';

interface SettingsSectionProps {
  icon: ReactNode;
  heading: string;
  /** Sections from the theme on begin with a thin rule. */
  ruled?: boolean;
  children: ReactNode;
}

export function SettingsSection({ icon, heading, ruled = false, children }: SettingsSectionProps) {
  return (
    <section className={`flex flex-col gap-3 py-5 ${ruled ? 'border-t border-stone-100' : ''}`} aria-label={heading}>
      <h3 className="flex items-center gap-2 text-sm font-semibold text-ink">
        <span aria-hidden="true" className="inline-flex h-7 w-7 items-center justify-center rounded-lg bg-saffel-100 text-saffel-800 [&>svg]:h-4 [&>svg]:w-4">
          {icon}
        </span>
        {heading}
      </h3>
      {children}
    </section>
  );
}

export function SettingsHint({ children }: { children: ReactNode }) {
  return <p className="text-xs leading-relaxed text-stone-500">{children}</p>;
}

/** A result line: green for a success, red for an error; nothing when there is no text. */
export function MessageLine({ text, error }: { text: string | null; error: boolean }) {
  if (!text) return null;
  return (
    <p role={error ? 'alert' : 'status'} className={`text-sm ${error ? 'text-red-700' : 'text-emerald-700'}`} data-message={error ? 'error' : 'success'}>
      {text}
    </p>
  );
}

interface ChoiceCardProps {
  chosen: boolean;
  disabled?: boolean;
  onChoose: () => void;
  /** What the card shows above its name: a miniature, a sample line. */
  preview?: ReactNode;
  name: string;
  description: string;
  /** A line under the description: what the writer should know of this choice here. */
  note?: string;
  /** The check badge sits on the preview's corner when there is one. */
  badgeClassName?: string;
  /** A data attribute naming the card, for the tests. */
  cardId?: Record<`data-${string}`, string>;
}

/** One of a set of options shown as cards: the chosen one is highlighted, checked and pressed. */
export function ChoiceCard({ chosen, disabled, onChoose, preview, name, description, note, badgeClassName = 'top-2.5 right-2.5', cardId }: ChoiceCardProps) {
  return (
    <button
      type="button"
      disabled={disabled}
      aria-pressed={chosen}
      className={`relative flex flex-col gap-2 rounded-2xl border p-3 text-left transition-colors disabled:cursor-not-allowed disabled:opacity-50 ${
        chosen ? 'border-saffel-400 bg-saffel-50 ring-2 ring-saffel-200' : 'border-stone-200 bg-white hover:border-saffel-300'
      }`}
      onClick={onChoose}
      {...cardId}
    >
      {preview}
      {chosen && (
        <span
          aria-hidden="true"
          className={`absolute inline-flex h-5 w-5 items-center justify-center rounded-full bg-saffel-500 text-white shadow-sm ${badgeClassName}`}
        >
          <Check className="h-3.5 w-3.5" strokeWidth={3} />
        </span>
      )}
      <span className="pr-6 text-sm font-medium text-ink">{name}</span>
      <span className="text-xs leading-snug text-stone-500">{description}</span>
      {note && (
        <span className="text-xs leading-snug text-stone-600" data-choice-note="">
          {note}
        </span>
      )}
    </button>
  );
}
