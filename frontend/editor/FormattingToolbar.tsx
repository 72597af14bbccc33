// The formatting toolbar above the writing surface, in its fixed order, with the action group at its end.
import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import {
  Bold,
  ChevronUp,
  IndentIncrease,
  Italic,
  List,
  ListOrdered,
  Minus,
  Quote,
  Redo2,
  RemoveFormatting,
  SquarePlus,
  Strikethrough,
  Undo2,
} from 'lucide-react';
import { useRef, type ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { paragraphStyleFromIndent, type ParagraphStyle } from '../appearance/paragraphStyle';
import { FORMAT_TOOLBAR_ID } from './EditorStatus';
import type { BlockLineHeight, InlineTextColor, InlineTextSize } from './extensions/formatValues';
import {
  applyInlineFormat,
  applyLineHeight,
  applyTextStyle,
  clearFormatting,
  currentInlineFormat,
  currentLineHeight,
  currentTextStyle,
  historyAvailability,
  insertSection,
  type TextStyleChoice,
} from './formatting';
import { MoreMenu } from './toolbar/MoreMenu';
import { ToolbarItem } from './toolbar/ToolbarItem';
import { useRowFit } from './toolbar/useRowFit';

type Pair = readonly [chinese: string, english: string];

const textStyleLabels: ReadonlyArray<readonly [TextStyleChoice, Pair]> = [
  ['normal', ['正文', 'Body']],
  ['small', ['小字', 'Small']],
  ['large', ['大字', 'Large']],
  ['heading1', ['一级标题', 'Heading 1']],
  ['heading2', ['二级标题', 'Heading 2']],
  ['heading3', ['三级标题', 'Heading 3']],
];

const fontSizeLabels: ReadonlyArray<readonly [InlineTextSize, Pair]> = [
  ['default', ['字号', 'Size']],
  ['14', ['14', '14']],
  ['16', ['16', '16']],
  ['17', ['17', '17']],
  ['19', ['19', '19']],
  ['22', ['22', '22']],
];

const colorLabels: ReadonlyArray<readonly [InlineTextColor, Pair]> = [
  ['default', ['颜色', 'Color']],
  ['brown', ['暖棕', 'Warm brown']],
  ['red', ['红色', 'Red']],
  ['green', ['绿色', 'Green']],
  ['blue', ['蓝色', 'Blue']],
  ['muted', ['浅灰', 'Muted']],
];

const lineHeightLabels: ReadonlyArray<readonly [BlockLineHeight, Pair]> = [
  ['default', ['行距', 'Spacing']],
  ['compact', ['1.5', '1.5']],
  ['comfortable', ['1.8', '1.8']],
  ['relaxed', ['2.05', '2.05']],
  ['spacious', ['2.4', '2.4']],
];

export interface FormattingToolbarProps {
  editor: Editor;
  richEditorEnabled: boolean;
  shortStoryMode: boolean;
  /** The reading preview hides every control but the paragraph control. */
  preview: boolean;
  /** Formatting waits while an input-method composition is open. */
  isComposing: () => boolean;
  /** The novel's paragraph setting, or null without a current novel. */
  paragraphIndent: boolean | null;
  onParagraphIndentChange: (enabled: boolean) => void;
  onCollapse: () => void;
  /** The reading preview's toggle, after the paragraph control (none without the rich editor). */
  previewToggle?: ReactNode;
  /** The find and replace button, last before the action group. */
  findButton?: ReactNode;
  /** The action group: ToolbarItems, and the save status, which always stays. */
  actions: ReactNode;
}

/**
 * How long each tool stays in the row as it narrows (higher stays longer; the rest go into the more
 * menu): undo, the action group's proofreading and review, and the preview stay longest, so that
 * beside both docked panes of a 1200 px window the Chinese row still holds them.
 */
export const TOOL_KEEP = {
  undo: 100,
  proofreading: 90,
  review: 88,
  preview: 86,
  redo: 84,
  textStyle: 70,
  marks: 68,
  section: 66,
  find: 64,
  fontSize: 50,
  color: 48,
  lineHeight: 46,
  paragraph: 44,
  blocks: 40,
  clear: 30,
} as const;

export function FormattingToolbar(props: FormattingToolbarProps) {
  const { editor, richEditorEnabled, preview } = props;
  const { language, t } = useI18n();

  const view = useEditorState({
    editor,
    selector: ({ editor: current }) => ({
      ...historyAvailability(current),
      textStyle: currentTextStyle(current),
      inline: currentInlineFormat(current),
      lineHeight: currentLineHeight(current),
      bold: current.isActive('bold'),
      italic: current.isActive('italic'),
      strike: current.isActive('strike'),
      blockquote: current.isActive('blockquote'),
      bulletList: current.isActive('bulletList'),
      orderedList: current.isActive('orderedList'),
    }),
  });

  /** Algorithms that change the text's formatting do nothing in the preview or mid-composition. */
  const format = (apply: () => void) => () => {
    if (preview || props.isComposing()) return;
    apply();
  };

  const showFormatting = richEditorEnabled && !preview;
  const chain = () => editor.chain().focus();
  const row = useRef<HTMLDivElement>(null);
  useRowFit(row, language);

  return (
    <div
      ref={row}
      id={FORMAT_TOOLBAR_ID}
      className="writing-editor-toolbar flex flex-nowrap items-center gap-1 overflow-hidden rounded-2xl border border-stone-200/70 bg-white/80 px-2 py-2"
      role="toolbar"
      aria-label={pickText('格式工具栏', 'Formatting toolbar', language)}
    >
      {!preview && (
        <>
          <ToolbarItem keep={TOOL_KEEP.undo}>
            <ToolButton label={t('editor.undo')} disabled={!view.canUndo} onClick={() => chain().undo().run()}>
              <Undo2 />
            </ToolButton>
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.redo}>
            <ToolButton label={t('editor.redo')} disabled={!view.canRedo} onClick={() => chain().redo().run()}>
              <Redo2 />
            </ToolButton>
          </ToolbarItem>
        </>
      )}
      {showFormatting && (
        <>
          <ToolbarItem keep={TOOL_KEEP.textStyle}>
            <ToolSelect
              label={pickText('文字样式', 'Text style', language)}
              value={view.textStyle}
              options={textStyleLabels.map(([value, pair]) => [value, pickText(...pair, language)] as const)}
              onChange={(value) => format(() => applyTextStyle(editor, value as TextStyleChoice))()}
            />
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.fontSize}>
            <ToolSelect
              label={pickText('字体大小', 'Font size', language)}
              value={view.inline.textSize}
              options={fontSizeLabels.map(([value, pair]) => [value, pickText(...pair, language)] as const)}
              onChange={(value) => format(() => applyInlineFormat(editor, { textSize: value as InlineTextSize }))()}
            />
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.color}>
            <ToolSelect
              label={pickText('文字颜色', 'Text color', language)}
              value={view.inline.textColor}
              options={colorLabels.map(([value, pair]) => [value, pickText(...pair, language)] as const)}
              onChange={(value) => format(() => applyInlineFormat(editor, { textColor: value as InlineTextColor }))()}
            />
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.lineHeight}>
            <ToolSelect
              label={pickText('行间距', 'Line spacing', language)}
              value={view.lineHeight}
              options={lineHeightLabels.map(([value, pair]) => [value, pickText(...pair, language)] as const)}
              onChange={(value) => format(() => applyLineHeight(editor, value as BlockLineHeight))()}
            />
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.marks}>
            <ToolButton label={pickText('粗体', 'Bold', language)} active={view.bold} onClick={() => chain().toggleBold().run()}>
              <Bold />
            </ToolButton>
            <ToolButton label={pickText('斜体', 'Italic', language)} active={view.italic} onClick={() => chain().toggleItalic().run()}>
              <Italic />
            </ToolButton>
            <ToolButton label={pickText('删除线', 'Strikethrough', language)} active={view.strike} onClick={() => chain().toggleStrike().run()}>
              <Strikethrough />
            </ToolButton>
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.blocks}>
            <ToolButton label={pickText('引用', 'Quote', language)} active={view.blockquote} onClick={() => chain().toggleBlockquote().run()}>
              <Quote />
            </ToolButton>
            <ToolButton label={pickText('无序列表', 'Bullet list', language)} active={view.bulletList} onClick={() => chain().toggleBulletList().run()}>
              <List />
            </ToolButton>
            <ToolButton label={pickText('有序列表', 'Numbered list', language)} active={view.orderedList} onClick={() => chain().toggleOrderedList().run()}>
              <ListOrdered />
            </ToolButton>
            <ToolButton label={pickText('分隔线', 'Divider', language)} onClick={() => chain().setHorizontalRule().run()}>
              <Minus />
            </ToolButton>
          </ToolbarItem>
          <ToolbarItem keep={TOOL_KEEP.clear}>
            <ToolButton label={pickText('清除格式', 'Clear formatting', language)} onClick={format(() => clearFormatting(editor))}>
              <RemoveFormatting />
            </ToolButton>
          </ToolbarItem>
        </>
      )}
      <ToolbarItem keep={TOOL_KEEP.paragraph}>
        <ParagraphControl indent={props.paragraphIndent} onChange={props.onParagraphIndentChange} />
      </ToolbarItem>
      {props.previewToggle && <ToolbarItem keep={TOOL_KEEP.preview}>{props.previewToggle}</ToolbarItem>}
      {props.shortStoryMode && showFormatting && (
        <ToolbarItem keep={TOOL_KEEP.section}>
          <button
            type="button"
            className="inline-flex h-8 items-center gap-1 rounded-xl px-2.5 text-sm text-stone-600 hover:bg-saffel-50"
            onClick={format(() => insertSection(editor, language))}
          >
            <SquarePlus aria-hidden="true" className="h-4 w-4" />
            {pickText('插入小节', 'Insert section', language)}
          </button>
        </ToolbarItem>
      )}
      {props.findButton && <ToolbarItem keep={TOOL_KEEP.find}>{props.findButton}</ToolbarItem>}
      <MoreMenu row={row} />
      <div className="writing-editor-toolbar-actions ml-auto flex shrink-0 items-center gap-1">{props.actions}</div>
      <button
        type="button"
        className="flex h-7 w-6 shrink-0 items-center justify-center rounded-lg text-stone-500 hover:bg-stone-100 hover:text-stone-600"
        aria-label={pickText('收起格式工具栏', 'Collapse formatting toolbar', language)}
        title={pickText('收起格式工具栏', 'Collapse formatting toolbar', language)}
        aria-controls={FORMAT_TOOLBAR_ID}
        aria-expanded={true}
        onClick={props.onCollapse}
      >
        <ChevronUp aria-hidden="true" className="h-4 w-4" />
      </button>
    </div>
  );
}

function ParagraphControl({ indent, onChange }: { indent: boolean | null; onChange: (enabled: boolean) => void }) {
  const { language } = useI18n();
  const noNovel = indent === null;
  if (language === 'en') {
    const style: ParagraphStyle = paragraphStyleFromIndent(indent === true);
    const hint = 'Choose paragraph spacing for online reading or a 0.5-inch manuscript indent. No spaces are inserted.';
    return (
      <label className="inline-flex h-8 items-center gap-1.5 rounded-xl px-1.5 text-sm text-stone-600" title={hint}>
        <IndentIncrease aria-hidden="true" className="h-4 w-4" />
        <span className="tamsel-paragraph-control-caption">Paragraph style</span>
        <select
          aria-label="Paragraph style"
          className="h-8 rounded-lg border border-stone-200 bg-white px-1.5 text-sm text-ink"
          value={style}
          disabled={noNovel}
          onChange={(event) => onChange(event.target.value === 'manuscript')}
        >
          <option value="web">Web / Online</option>
          <option value="manuscript">Book / Manuscript</option>
        </select>
      </label>
    );
  }
  const on = indent === true;
  return (
    <button
      type="button"
      aria-pressed={on}
      aria-label="首行缩进"
      disabled={noNovel}
      title="正文段落自动缩进两个汉字，不会插入空格"
      onClick={() => onChange(!on)}
      className={`inline-flex h-8 items-center gap-1 rounded-xl px-2 text-sm disabled:opacity-50 ${
        on ? 'bg-saffel-200 text-saffel-900' : 'text-stone-600 hover:bg-saffel-50'
      }`}
    >
      <IndentIncrease aria-hidden="true" className="h-4 w-4" />
      <span className="tamsel-paragraph-control-caption"> 首行缩进</span>
    </button>
  );
}

interface ToolButtonProps {
  label: string;
  active?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}

function ToolButton({ label, active = false, disabled = false, onClick, children }: ToolButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      aria-pressed={active}
      disabled={disabled}
      // Keeps the selection in the surface while the button is pressed.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
      className={`flex h-8 w-8 items-center justify-center rounded-lg [&>svg]:h-4 [&>svg]:w-4 disabled:opacity-35 ${
        active ? 'bg-saffel-200 text-saffel-900' : 'text-stone-600 hover:bg-saffel-50'
      }`}
    >
      {children}
    </button>
  );
}

interface ToolSelectProps {
  label: string;
  value: string;
  options: ReadonlyArray<readonly [string, string]>;
  onChange: (value: string) => void;
}

function ToolSelect({ label, value, options, onChange }: ToolSelectProps) {
  return (
    <select
      aria-label={label}
      title={label}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      className="h-8 rounded-lg border border-stone-200 bg-white px-1.5 text-sm text-ink hover:border-saffel-300"
    >
      {options.map(([optionValue, optionLabel]) => (
        <option key={optionValue} value={optionValue}>
          {optionLabel}
        </option>
      ))}
    </select>
  );
}
