// The text outline: one free document with Markdown headings, independent of the mind map.
import { Sparkles } from 'lucide-react';
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { OUTLINE_TEXT_LENGTH } from '../../model/normalize';
import { cutUtf16 } from '../../model/text';
import { ToolButton } from '../../ui/workspaceControls';
import { useCreativeData, writeCreativeData } from '../workspaceData';

interface TextOutlineViewProps {
  aiBridgeEnabled: boolean;
  onReviewWithAi: () => void;
}

export function TextOutlineView({ aiBridgeEnabled, onReviewWithAi }: TextOutlineViewProps) {
  const { language } = useI18n();
  const text = useCreativeData().outlineText;
  const placeholder = pickText(
    '# 故事总纲\n\n写下故事从哪里开始、人物想要什么、主要冲突如何发展，以及最终走向……\n\n## 第一部分\n……',
    '# Story overview\n\nDescribe where the story begins, what the characters want, how the main conflict develops, and where it ends…\n\n## Part One\n…',
    language,
  );
  return (
    <section className="flex min-h-[520px] flex-col gap-3 rounded-2xl border border-stone-200 bg-white p-4">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h3 className="text-base font-semibold text-ink">{pickText('总体文字大纲', 'Full text outline', language)}</h3>
          <p className="mt-0.5 text-xs text-stone-500">
            {pickText(
              '支持普通文字和 Markdown 标题；这是独立文档，不会跟随思维导图自动改变。',
              'Plain text and Markdown headings are supported. This document never changes automatically with the mind map.',
              language,
            )}
          </p>
        </div>
        <div className="flex items-center gap-2">
          <span className="text-xs tabular-nums text-stone-500" data-outline-counter>
            {text.length}
            {pickText(' 字符', ' chars', language)}
          </span>
          {aiBridgeEnabled && (
            <ToolButton icon={Sparkles} disabled={text.trim() === ''} onClick={onReviewWithAi}>
              {pickText('交给AI检查', 'Review with AI', language)}
            </ToolButton>
          )}
        </div>
      </header>
      <textarea
        className="min-h-[360px] w-full flex-1 resize-none rounded-xl border border-stone-200 bg-cream/30 p-4 font-mono text-sm leading-7 text-ink outline-none placeholder:text-stone-500 focus:border-saffel-400"
        aria-label={pickText('总体文字大纲', 'Full text outline', language)}
        placeholder={placeholder}
        value={text}
        onChange={(event) => writeCreativeData({ outlineText: cutUtf16(event.target.value, OUTLINE_TEXT_LENGTH) })}
      />
      <p className="text-xs text-stone-500">
        {pickText(
          '从文字生成导图时会识别 Markdown 标题、编号、项目符号和自然段。已有导图时会先确认，不会直接覆盖。',
          'Map generation recognizes Markdown headings, numbering, bullets, and paragraphs. Existing maps are never replaced without confirmation.',
          language,
        )}
      </p>
    </section>
  );
}
