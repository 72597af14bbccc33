// The formatting the toolbar applies to the selection, and what it shows for the selection.
import type { Editor } from '@tiptap/core';
import { redoDepth, undoDepth } from '@tiptap/pm/history';
import type { InterfaceLanguage } from '../i18n/language';
import { countSectionLines, manualIndents, nextSectionLabel } from './documentText';
import {
  readBlockLineHeight,
  readInlineTextColor,
  readInlineTextSize,
  readParagraphTextSize,
  type BlockLineHeight,
  type InlineTextColor,
  type InlineTextSize,
} from './extensions/formatValues';
import { INLINE_FORMAT_MARK } from './extensions/inlineTextFormatting';

export type TextStyleChoice = 'normal' | 'small' | 'large' | 'heading1' | 'heading2' | 'heading3';

const headingLevels: Partial<Record<TextStyleChoice, 1 | 2 | 3>> = { heading1: 1, heading2: 2, heading3: 3 };

/** The block the selection starts in. */
function selectedBlock(editor: Editor) {
  return editor.state.selection.$from.parent;
}

/**
 * Whether undo and redo would do something: what editor.can().undo() / can().redo() answer, read
 * from the history itself. can() builds every command of the editor again (about 0.8 ms for the
 * two, and the toolbar asks on every keystroke).
 */
export function historyAvailability(editor: Editor): { canUndo: boolean; canRedo: boolean } {
  return { canUndo: undoDepth(editor.state) > 0, canRedo: redoDepth(editor.state) > 0 };
}

export function currentTextStyle(editor: Editor): TextStyleChoice {
  const block = selectedBlock(editor);
  if (block.type.name === 'heading') {
    const level = Number(block.attrs.level);
    if (level === 1) return 'heading1';
    if (level === 2) return 'heading2';
    if (level === 3) return 'heading3';
  }
  if (block.type.name === 'paragraph') {
    const size = readParagraphTextSize(block.attrs.textSize);
    if (size !== 'normal') return size;
  }
  return 'normal';
}

/**
 * Turns the selected blocks into headings or paragraphs of a size. Within one block its line spacing is
 * kept; a selection over several blocks gives them the default spacing.
 */
export function applyTextStyle(editor: Editor, choice: TextStyleChoice): boolean {
  const { $from, $to } = editor.state.selection;
  const withinOneBlock = $from.sameParent($to) && $from.parent.isTextblock;
  const lineHeight = withinOneBlock ? readBlockLineHeight($from.parent.attrs.lineHeight) : 'default';
  const level = headingLevels[choice];
  const { schema } = editor.state;
  const type = level ? schema.nodes.heading : schema.nodes.paragraph;
  if (!type) return false;
  const attrs = level ? { level, lineHeight } : { textSize: choice, lineHeight };
  return editor
    .chain()
    .focus()
    .command(({ tr }) => {
      for (const range of tr.selection.ranges) tr.setBlockType(range.$from.pos, range.$to.pos, type, attrs);
      return true;
    })
    .run();
}

export interface InlineFormat {
  textSize: InlineTextSize;
  textColor: InlineTextColor;
}

export function currentInlineFormat(editor: Editor): InlineFormat {
  const attributes = editor.getAttributes(INLINE_FORMAT_MARK);
  return { textSize: readInlineTextSize(attributes.textSize), textColor: readInlineTextColor(attributes.textColor) };
}

/** Merges one attribute into the selection's format; with both back at default the mark goes away. */
export function applyInlineFormat(editor: Editor, change: Partial<InlineFormat>): boolean {
  const merged = { ...currentInlineFormat(editor), ...change };
  const chain = editor.chain().focus();
  if (merged.textSize === 'default' && merged.textColor === 'default') return chain.unsetMark(INLINE_FORMAT_MARK).run();
  return chain.setMark(INLINE_FORMAT_MARK, merged).run();
}

export function currentLineHeight(editor: Editor): BlockLineHeight {
  return readBlockLineHeight(selectedBlock(editor).attrs.lineHeight);
}

export function applyLineHeight(editor: Editor, lineHeight: BlockLineHeight): boolean {
  const target = selectedBlock(editor).type.name === 'heading' ? 'heading' : 'paragraph';
  return editor.chain().focus().updateAttributes(target, { lineHeight }).run();
}

/** Removes every mark, lifts blocks out of lists and quotes and makes them plain paragraphs. */
export function clearFormatting(editor: Editor): boolean {
  return editor
    .chain()
    .focus()
    .unsetAllMarks()
    .clearNodes()
    .updateAttributes('paragraph', { textSize: 'normal', lineHeight: 'default' })
    .run();
}

/** Deletes the manual indents of all top-level paragraphs in one undoable step. */
export function cleanManualIndents(editor: Editor): boolean {
  const indents = manualIndents(editor.state.doc);
  if (indents.length === 0) return false;
  return editor
    .chain()
    .command(({ tr }) => {
      // From the end backwards, so earlier positions stay valid.
      for (const indent of [...indents].reverse()) tr.delete(indent.from, indent.from + indent.length);
      return true;
    })
    .scrollIntoView()
    .focus()
    .run();
}

/** A level-2 heading with the next section number, then an empty paragraph to write in. */
export function insertSection(editor: Editor, language: InterfaceLanguage): boolean {
  const label = nextSectionLabel(countSectionLines(editor.state.doc), language);
  return editor
    .chain()
    .focus()
    .insertContent([
      { type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: label }] },
      { type: 'paragraph' },
    ])
    .run();
}
