// One titled block of the account section.
import type { ReactNode } from 'react';

export function AccountBlock({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2 rounded-2xl border border-stone-100 bg-stone-50/60 p-4">
      <h4 className="text-sm font-semibold text-ink">{title}</h4>
      {children}
    </div>
  );
}
