// The proofreading panel beside the text (on its right, or below it in a narrow pane), and its
// toolbar button.
import { ArrowRight, BookMarked, LoaderCircle, Plus, SpellCheck, Sparkles, X } from 'lucide-react';
import { useRef } from 'react';
import { CancelRequestButton } from '../../ui/CancelRequestButton';
import { CloseButton } from '../../ui/DialogControls';
import { useKeptClear } from '../../ui/keptClear';
import type { LocatedIssue } from './proofreadingIssue';
import { proofreadingText } from './proofreadingTexts';
import { TERM_LENGTH, type Proofreading } from './useProofreading';

export function ProofreadingButton({ count, open, onToggle }: { count: number; open: boolean; onToggle: () => void }) {
  const found = count > 0;
  return (
    <button
      type="button"
      aria-pressed={open}
      className={`inline-flex h-8 items-center gap-1 whitespace-nowrap rounded-xl px-2.5 text-sm ${
        found ? 'bg-rose-50 text-rose-700 hover:bg-rose-100' : 'text-stone-500 hover:bg-stone-100'
      }`}
      onClick={onToggle}
    >
      <SpellCheck aria-hidden="true" className="h-4 w-4" />
      {proofreadingText.button()}
      {/* Room for a one-digit count is kept while there is none, so that the count's coming does not
          refit the toolbar's row a moment after the chapter opens. */}
      <span className="min-w-[1ch] tabular-nums">{found ? count : ''}</span>
    </button>
  );
}

export interface ProofreadingPanelProps {
  proofreading: Proofreading;
  terms: readonly string[];
  onRemoveTerm: (term: string) => void;
}

export function ProofreadingPanel({ proofreading, terms, onRemoveTerm }: ProofreadingPanelProps) {
  const { visible, aiRunning, notice, error, termText } = proofreading;
  const panelRef = useRef<HTMLElement>(null);
  // The reference dock moves off the panel, and again when its cards change.
  useKeptClear(panelRef, visible.length);
  const submitTerm = () => {
    if (termText.trim() !== '') void proofreading.addTerm(termText);
  };

  return (
    <aside
      ref={panelRef}
      aria-label={proofreadingText.title()}
      className="proofreading-panel z-20 flex flex-col rounded-2xl border border-stone-200 bg-white shadow-float"
      data-proofreading-panel=""
      onKeyDown={(event) => {
        if (event.key !== 'Escape' || event.nativeEvent.isComposing) return;
        event.preventDefault();
        proofreading.leavePanel();
      }}
    >
      <header className="flex items-start justify-between gap-2 border-b border-stone-100 px-4 pb-3 pt-3.5">
        <div className="min-w-0">
          <h3 className="text-sm font-semibold text-ink">{proofreadingText.title()}</h3>
          <p className="mt-0.5 text-xs text-stone-500">{proofreadingText.subtitle()}</p>
        </div>
        <CloseButton small label={proofreadingText.close()} onClose={proofreading.leavePanel} />
      </header>

      <div className="flex flex-wrap gap-2 px-4 pt-3">
        <button
          type="button"
          className="inline-flex items-center gap-1.5 rounded-xl border border-saffel-200 bg-saffel-50 px-3 py-1.5 text-xs font-medium text-saffel-800 hover:bg-saffel-100 disabled:opacity-50"
          disabled={aiRunning}
          onClick={() => void proofreading.runAiCheck()}
        >
          {aiRunning ? <LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin" /> : <Sparkles aria-hidden="true" className="h-3.5 w-3.5" />}
          {aiRunning ? proofreadingText.checking() : proofreadingText.aiCheck()}
        </button>
        {aiRunning && (
          <CancelRequestButton
            className="rounded-xl border border-stone-200 px-3 py-1.5 text-xs text-stone-600 hover:bg-stone-50"
            data-cancel-proofreading=""
            onCancel={proofreading.cancelAiCheck}
          />
        )}
        <button
          type="button"
          className="inline-flex items-center rounded-xl bg-rose-700 px-3 py-1.5 text-xs font-medium text-white hover:bg-rose-800 disabled:opacity-40"
          disabled={aiRunning || visible.length === 0}
          onClick={proofreading.replaceAll}
        >
          {proofreadingText.replaceAll()}
          {visible.length > 0 ? ` (${visible.length})` : ''}
        </button>
      </div>
      {notice && <p className="mx-4 mt-2 rounded-lg bg-emerald-50 px-3 py-1.5 text-xs text-emerald-700">{notice}</p>}
      {error && (
        <p role="alert" className="mx-4 mt-2 rounded-lg bg-rose-50 px-3 py-1.5 text-xs text-rose-700">
          {error}
        </p>
      )}

      <div className="proofreading-findings min-h-0 flex-1 overflow-y-auto px-4 py-3">
        {visible.length === 0 && !aiRunning ? (
          <p className="py-6 text-center text-xs text-stone-500">{proofreadingText.nothingFound()}</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {visible.map((issue) => (
              <IssueCard key={issue.id} issue={issue} proofreading={proofreading} />
            ))}
          </ul>
        )}
      </div>

      <section className="border-t border-stone-100 px-4 pb-3 pt-2.5">
        <h4 className="flex items-center gap-1.5 text-xs font-semibold text-stone-700">
          <BookMarked aria-hidden="true" className="h-3.5 w-3.5" />
          {proofreadingText.termsHeading()}
        </h4>
        <p className="mt-0.5 text-[11px] text-stone-500">{proofreadingText.termsHint()}</p>
        <div className="mt-2 flex gap-1.5">
          <input
            className="min-w-0 flex-1 rounded-lg border border-stone-200 bg-white px-2.5 py-1 text-xs text-ink outline-none focus:border-saffel-400"
            placeholder={proofreadingText.termPlaceholder()}
            maxLength={TERM_LENGTH}
            value={termText}
            onChange={(event) => proofreading.setTermText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.nativeEvent.isComposing) submitTerm();
            }}
          />
          <button
            type="button"
            title={proofreadingText.addTermButton()}
            aria-label={proofreadingText.addTermButton()}
            className="flex h-7 w-7 items-center justify-center rounded-lg bg-saffel-500 text-white hover:bg-saffel-600"
            onClick={submitTerm}
          >
            <Plus aria-hidden="true" className="h-4 w-4" />
          </button>
        </div>
        <div className="mt-2 flex max-h-20 flex-wrap gap-1.5 overflow-y-auto">
          {terms.length === 0 ? (
            <span className="text-[11px] text-stone-500">{proofreadingText.noTerms()}</span>
          ) : (
            terms.map((term) => (
              <span key={term} className="inline-flex items-center gap-1 rounded-full bg-stone-100 py-0.5 pl-2.5 pr-1 text-[11px] text-stone-700">
                {term}
                <button
                  type="button"
                  aria-label={proofreadingText.removeTerm(term)}
                  className="flex h-4 w-4 items-center justify-center rounded-full text-stone-500 hover:bg-stone-200 hover:text-stone-600"
                  onClick={() => onRemoveTerm(term)}
                >
                  <X aria-hidden="true" className="h-3 w-3" />
                </button>
              </span>
            ))
          )}
        </div>
      </section>
    </aside>
  );
}

function IssueCard({ issue, proofreading }: { issue: LocatedIssue; proofreading: Proofreading }) {
  const selected = proofreading.selectedId === issue.id;
  const high = issue.confidence === 'high';
  return (
    <li
      className={`cursor-pointer rounded-xl border px-3 py-2.5 ${selected ? 'border-rose-300 bg-rose-50/60' : 'border-stone-200 hover:border-stone-300'}`}
      data-proofreading-card={issue.id}
      onClick={() => proofreading.select(issue)}
    >
      <div className="flex items-center gap-1.5 text-[11px]">
        <span className={`rounded-full px-2 py-0.5 font-medium ${high ? 'bg-rose-100 text-rose-700' : 'bg-amber-100 text-amber-800'}`}>
          {high ? proofreadingText.high() : proofreadingText.medium()}
        </span>
        <span className="text-stone-500">{issue.source === 'ai' ? proofreadingText.aiSource() : proofreadingText.localSource()}</span>
      </div>
      <p className="mt-1.5 flex flex-wrap items-center gap-1.5 text-sm">
        <s className="text-stone-500">{issue.original}</s>
        <ArrowRight aria-hidden="true" className="h-3.5 w-3.5 text-stone-500" />
        <span className="font-medium text-ink">{issue.suggestion}</span>
      </p>
      <p className="mt-1 text-xs text-stone-500">{issue.reason}</p>
      <div className="mt-2 flex flex-wrap gap-1.5" onClick={(event) => event.stopPropagation()}>
        <CardButton primary onClick={() => proofreading.replace(issue)}>
          {proofreadingText.replace()}
        </CardButton>
        <CardButton onClick={() => proofreading.ignore(issue)}>{proofreadingText.ignore()}</CardButton>
        <CardButton onClick={() => void proofreading.addTerm(issue.original)}>{proofreadingText.addTerm()}</CardButton>
      </div>
    </li>
  );
}

function CardButton({ primary = false, onClick, children }: { primary?: boolean; onClick: () => void; children: string }) {
  return (
    <button
      type="button"
      className={`rounded-lg px-2.5 py-1 text-xs ${primary ? 'bg-rose-700 font-medium text-white hover:bg-rose-800' : 'border border-stone-200 text-stone-600 hover:bg-stone-50'}`}
      // The text selection stays where it is while a card button is pressed.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
