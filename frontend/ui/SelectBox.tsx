import { ChevronDown } from 'lucide-react';
import type { SelectHTMLAttributes } from 'react';

interface SelectBoxProps extends SelectHTMLAttributes<HTMLSelectElement> {
  /** Classes of the wrapper, which takes the select's place in the layout. */
  wrapperClassName?: string;
}

/** A native select drawn in the interface's colours instead of the system's grey box. */
export function SelectBox({ wrapperClassName = '', className = '', ...props }: SelectBoxProps) {
  return (
    <span className={`relative inline-flex min-w-0 ${wrapperClassName}`}>
      <select
        {...props}
        className={`w-full min-w-0 cursor-pointer appearance-none truncate rounded-lg border border-stone-200 bg-white py-1 pl-2 pr-7 text-ink outline-none focus:border-saffel-400 disabled:cursor-not-allowed disabled:opacity-60 ${className}`}
      />
      <ChevronDown className="pointer-events-none absolute right-2 top-1/2 h-3.5 w-3.5 -translate-y-1/2 text-stone-500" aria-hidden="true" />
    </span>
  );
}
