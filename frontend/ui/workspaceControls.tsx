// Small controls shared by the story workspace's tabs and the draft adoption dialog.
import type { ButtonHTMLAttributes, ComponentType, ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { SelectBox } from './SelectBox';
import type { Chapter } from '../model/records';

export const inputClass =
  'w-full rounded-lg border border-stone-200 bg-white px-2.5 py-1.5 text-sm text-ink outline-none placeholder:text-stone-500 focus:border-saffel-400 focus:ring-2 focus:ring-saffel-100';
export const areaClass = `${inputClass} resize-y leading-6`;
const toolButtonClass =
  'inline-flex h-8 shrink-0 items-center gap-1.5 rounded-lg border border-stone-200 bg-white px-3 text-sm text-stone-700 hover:bg-saffel-50 hover:text-ink disabled:cursor-not-allowed disabled:opacity-50';
const primaryToolButtonClass =
  'inline-flex h-8 shrink-0 items-center gap-1.5 rounded-lg bg-saffel-500 px-3 text-sm font-medium text-white hover:bg-saffel-600 disabled:cursor-not-allowed disabled:opacity-50';

interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  label: string;
  children: ReactNode;
}

/** A small square button whose tooltip and accessible name are its label. */
export function IconButton({ label, children, className = '', ...props }: IconButtonProps) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      className={`flex h-7 w-7 shrink-0 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 hover:text-ink disabled:cursor-not-allowed disabled:opacity-35 ${className}`}
      {...props}
    >
      {children}
    </button>
  );
}

interface ToolButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon?: ComponentType<{ className?: string; 'aria-hidden'?: boolean | 'true' }>;
  primary?: boolean;
  children: ReactNode;
}

/** A toolbar button: an icon before its text. */
export function ToolButton({ icon: Icon, primary = false, children, className = '', ...props }: ToolButtonProps) {
  return (
    <button type="button" className={`${primary ? primaryToolButtonClass : toolButtonClass} ${className}`} {...props}>
      {Icon && <Icon className="h-4 w-4" aria-hidden="true" />}
      {children}
    </button>
  );
}

interface ChapterSelectProps {
  chapters: readonly Chapter[];
  value: string | null;
  onChange: (chapterId: string | null) => void;
  label?: string;
}

/** No link first, then every chapter of the open novel by title. */
export function ChapterSelect({ chapters, value, onChange, label }: ChapterSelectProps) {
  const { language } = useI18n();
  const none = pickText('未关联章节', 'No linked chapter', language);
  const known = value !== null && chapters.some((chapter) => chapter.id === value);
  return (
    <SelectBox
      wrapperClassName="max-w-60"
      className="text-xs"
      aria-label={label ?? none}
      value={known ? value : ''}
      onChange={(event) => onChange(event.target.value === '' ? null : event.target.value)}
    >
      <option value="">{none}</option>
      {chapters.map((chapter) => (
        <option key={chapter.id} value={chapter.id}>
          {chapter.title}
        </option>
      ))}
    </SelectBox>
  );
}

export function EmptyState({ title, line, action, onAction }: { title: string; line: string; action: string; onAction: () => void }) {
  return (
    <div className="flex flex-col items-center justify-center gap-2 rounded-2xl border border-dashed border-stone-200 bg-cream/40 px-6 py-12 text-center">
      <p className="text-base font-medium text-ink">{title}</p>
      <p className="max-w-sm text-sm text-stone-500">{line}</p>
      <button type="button" className={`${primaryToolButtonClass} mt-2`} onClick={onAction}>
        {action}
      </button>
    </div>
  );
}
