// Word's automatic numbering, counted as Word counts it: the numbers of the lists (numbering.xml)
// that paragraphs use directly or through their style (a Heading 1 numbered 第一章, 第二章 …), so
// that the import can write each label into the text as Word shows it.
import { formatNumber } from './numberFormats';
import { attribute, child, wordElements } from './wordXml';

interface NumberingLevel {
  start: number;
  format: string;
  /** The label's pattern: %1 … %9 stand for the numbers of levels 1 … 9. */
  text: string;
  suffix: 'tab' | 'space' | 'nothing';
  /** Numbers of every level drawn as decimals (w:isLgl). */
  legal: boolean;
  /** The level (from 1) after which this one starts again; 0: never; undefined: after any higher level. */
  restartAfter: number | undefined;
  /** The paragraph style this level numbers (w:pStyle). */
  paragraphStyle: string | null;
}

interface ListDefinition {
  levels: Map<number, NumberingLevel>;
  /** A list that takes its levels from a numbering style. */
  styleLink: string | null;
}

interface ListInstance {
  abstractId: string;
  /** Levels this instance starts anew (w:lvlOverride/w:startOverride) and levels it redefines. */
  startOverrides: Map<number, number>;
  levelOverrides: Map<number, NumberingLevel>;
}

interface StyleNumbering {
  numId: string | null;
  level: number | null;
  basedOn: string | null;
}

export interface NumberedParagraph {
  /** The label as Word draws it, with its separator, or '' for none. */
  label: string;
  /** Bullets stay lists; numbers go into the text. */
  bullet: boolean;
}

function readLevel(element: Element): NumberingLevel {
  const restart = child(element, 'lvlRestart');
  const suffix = attribute(child(element, 'suff'), 'val');
  return {
    start: Number(attribute(child(element, 'start'), 'val') ?? '1') || 0,
    format: attribute(child(element, 'numFmt'), 'val') ?? 'decimal',
    text: attribute(child(element, 'lvlText'), 'val') ?? '',
    suffix: suffix === 'space' || suffix === 'nothing' ? suffix : 'tab',
    legal: child(element, 'isLgl') !== null && attribute(child(element, 'isLgl'), 'val') !== '0',
    restartAfter: restart ? Number(attribute(restart, 'val') ?? '0') : undefined,
    paragraphStyle: attribute(child(element, 'pStyle'), 'val'),
  };
}

function levelsOf(element: Element): Map<number, NumberingLevel> {
  const levels = new Map<number, NumberingLevel>();
  for (const level of wordElements(element, 'lvl')) levels.set(Number(attribute(level, 'ilvl') ?? '0'), readLevel(level));
  return levels;
}

export class WordNumbering {
  private readonly definitions = new Map<string, ListDefinition>();
  private readonly instances = new Map<string, ListInstance>();
  private readonly styles = new Map<string, StyleNumbering>();
  /** The numbering style a list links to: its w:numId. */
  private readonly numberingStyles = new Map<string, string>();
  /** Counters per list definition: numbering continues across instances of one definition. */
  private readonly counters = new Map<string, Array<number | undefined>>();
  private readonly startedInstances = new Set<string>();

  constructor(numbering: Document | null, styles: Document | null) {
    if (numbering) {
      for (const element of wordElements(numbering, 'abstractNum')) {
        this.definitions.set(attribute(element, 'abstractNumId') ?? '', {
          levels: levelsOf(element),
          styleLink: attribute(child(element, 'numStyleLink'), 'val'),
        });
      }
      for (const element of wordElements(numbering, 'num')) {
        const instance: ListInstance = { abstractId: attribute(child(element, 'abstractNumId'), 'val') ?? '', startOverrides: new Map(), levelOverrides: new Map() };
        for (const override of wordElements(element, 'lvlOverride')) {
          const level = Number(attribute(override, 'ilvl') ?? '0');
          const start = child(override, 'startOverride');
          if (start) instance.startOverrides.set(level, Number(attribute(start, 'val') ?? '1'));
          const redefined = child(override, 'lvl');
          if (redefined) instance.levelOverrides.set(level, readLevel(redefined));
        }
        this.instances.set(attribute(element, 'numId') ?? '', instance);
      }
    }
    if (styles) {
      for (const style of wordElements(styles, 'style')) {
        const id = attribute(style, 'styleId') ?? '';
        const numPr = child(child(style, 'pPr'), 'numPr');
        const numId = attribute(child(numPr, 'numId'), 'val');
        const level = attribute(child(numPr, 'ilvl'), 'val');
        this.styles.set(id, { numId, level: level === null ? null : Number(level), basedOn: attribute(child(style, 'basedOn'), 'val') });
        if (attribute(style, 'type') === 'numbering' && numId) this.numberingStyles.set(id, numId);
      }
    }
  }

  /** The paragraph's list and level: its own, else its style's (up the basedOn chain). */
  private paragraphList(paragraph: Element, styleId: string | null): { numId: string; level: number } | null {
    const numPr = child(child(paragraph, 'pPr'), 'numPr');
    const ownId = attribute(child(numPr, 'numId'), 'val');
    const ownLevel = attribute(child(numPr, 'ilvl'), 'val');
    let fromStyle: StyleNumbering | null = null;
    let style = styleId;
    for (let depth = 0; style && depth < 20 && !fromStyle; depth += 1) {
      const found = this.styles.get(style);
      if (!found) break;
      if (found.numId) fromStyle = found;
      style = found.basedOn;
    }
    const numId = ownId ?? fromStyle?.numId ?? (styleId ? this.listNamingStyle(styleId) : null);
    if (!numId || numId === '0') return null;
    const level = ownLevel !== null ? Number(ownLevel) : (fromStyle?.level ?? this.levelNamingStyle(numId, styleId) ?? 0);
    return { numId, level };
  }

  /** A list whose definition names the style in one of its levels (w:pStyle), for a style that does not name its list. */
  private listNamingStyle(styleId: string): string | null {
    for (const [numId, instance] of this.instances) {
      const levels = this.definitions.get(instance.abstractId)?.levels;
      if (levels && [...levels.values()].some((level) => level.paragraphStyle === styleId)) return numId;
    }
    return null;
  }

  private levelNamingStyle(numId: string, styleId: string | null): number | null {
    const levels = styleId ? this.definitionOf(numId)?.definition.levels : undefined;
    for (const [index, level] of levels ?? []) if (level.paragraphStyle === styleId) return index;
    return null;
  }

  private definitionOf(numId: string): { id: string; definition: ListDefinition } | null {
    let instance = this.instances.get(numId);
    for (let depth = 0; instance && depth < 5; depth += 1) {
      const definition = this.definitions.get(instance.abstractId);
      if (!definition) return null;
      if (!definition.styleLink) return { id: instance.abstractId, definition };
      const linked = this.numberingStyles.get(definition.styleLink);
      instance = linked ? this.instances.get(linked) : undefined;
    }
    return null;
  }

  /** Counts the paragraph (in document order) and answers its label, or null when it is not numbered. */
  next(paragraph: Element, styleId: string | null): NumberedParagraph | null {
    const list = this.paragraphList(paragraph, styleId);
    if (!list) return null;
    const found = this.definitionOf(list.numId);
    const instance = this.instances.get(list.numId);
    if (!found || !instance) return null;
    const levelOf = (level: number) => instance.levelOverrides.get(level) ?? found.definition.levels.get(level);
    const level = levelOf(list.level);
    if (!level) return null;
    if (level.format === 'bullet') return { label: '', bullet: true };

    const counters = this.counters.get(found.id) ?? [];
    this.counters.set(found.id, counters);
    if (!this.startedInstances.has(list.numId)) {
      this.startedInstances.add(list.numId);
      for (const [overridden, start] of instance.startOverrides) counters[overridden] = start - 1;
    }
    counters[list.level] = (counters[list.level] ?? level.start - 1) + 1;
    // Deeper levels start again after this one, unless they say they never do or after a higher level.
    for (let deeper = list.level + 1; deeper < 9; deeper += 1) {
      const restartAfter = levelOf(deeper)?.restartAfter;
      if (restartAfter === undefined || (restartAfter !== 0 && restartAfter >= list.level + 1)) counters[deeper] = undefined;
    }
    const label = level.text.replace(/%([1-9])/g, (_, digit: string) => {
      const shown = Number(digit) - 1;
      const value = counters[shown] ?? levelOf(shown)?.start ?? 1;
      return formatNumber(value, level.legal ? 'decimal' : (levelOf(shown)?.format ?? 'decimal'));
    });
    if (label === '') return { label: '', bullet: false };
    return { label: level.suffix === 'nothing' ? label : `${label} `, bullet: false };
  }
}
