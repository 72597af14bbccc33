// One item of a toolbar row that keeps to one line: hidden into the more menu, lowest `keep` first.
import type { ReactNode } from 'react';
import { ITEM_ATTRIBUTE } from './rowFit';

export function ToolbarItem({ keep, children }: { keep: number; children: ReactNode }) {
  return (
    <div {...{ [ITEM_ATTRIBUTE]: '' }} data-keep={keep} className="flex shrink-0 items-center gap-0.5">
      {children}
    </div>
  );
}
