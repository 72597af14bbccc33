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

/** The round check badge of the chosen card. */
export function CheckBadge({ className = '' }: { className?: string }) {
  return (
    <span
      aria-hidden="true"
      className={`inline-flex h-5 w-5 items-center justify-center rounded-full bg-saffel-500 text-white shadow-sm ${className}`}
    >
      <Check className="h-3.5 w-3.5" strokeWidth={3} />
    </span>
  );
}

export const choiceCardClass = (chosen: boolean) =>
  `relative flex flex-col gap-2 rounded-2xl border p-3 text-left transition-colors disabled:cursor-not-allowed disabled:opacity-50 ${
    chosen ? 'border-saffel-400 bg-saffel-50 ring-2 ring-saffel-200' : 'border-stone-200 bg-white hover:border-saffel-300'
  }`;
