// The basic proofreading check, without AI: common wrong word forms, doubled full-width punctuation,
// and Western commas, semicolons and colons between Chinese characters.
import { pickText, type InterfaceLanguage } from '../../i18n/language';
import type { ProofreadingIssue } from './proofreadingIssue';

/** (wrong form, right form), checked in this order. */
const commonTypoPairs: ReadonlyArray<readonly [string, string]> = [
  ['按装', '安装'],
  ['既使', '即使'],
  ['即然', '既然'],
  ['在接在厉', '再接再厉'],
  ['迫不急待', '迫不及待'],
  ['不径而走', '不胫而走'],
  ['黄梁一梦', '黄粱一梦'],
  ['谈笑风声', '谈笑风生'],
  ['一愁莫展', '一筹莫展'],
  ['默守成规', '墨守成规'],
  ['穿流不息', '川流不息'],
  ['鬼鬼崇崇', '鬼鬼祟祟'],
  ['走头无路', '走投无路'],
  ['出奇不意', '出其不意'],
  ['再所不惜', '在所不惜'],
  ['世外桃园', '世外桃源'],
  ['一如继往', '一如既往'],
  ['趋之若骛', '趋之若鹜'],
  ['名列前矛', '名列前茅'],
  ['声名雀起', '声名鹊起'],
  ['脍灸人口', '脍炙人口'],
];

const doubledPunctuationPairs: ReadonlyArray<readonly [string, string]> = [
  ['，，', '，'],
  ['。。', '。'],
  ['；；', '；'],
  ['：：', '：'],
  ['、、', '、'],
];

const westernToFullWidth: Readonly<Record<string, string>> = { ',': '，', ';': '；', ':': '：' };
/** An ASCII comma, semicolon or colon directly between two characters of U+3400 to U+9FFF. */
const westernBetweenChinese = /(?<=[\u3400-\u9fff])[,;:](?=[\u3400-\u9fff])/g;

function escapeForPattern(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Anything any rule could report: most paragraphs hold none, and are passed over in one scan. */
const anyCandidate = new RegExp(
  [...commonTypoPairs, ...doubledPunctuationPairs].map(([wrong]) => escapeForPattern(wrong)).join('|') + '|[,;:]',
);

const reasons = {
  typo: ['常见错别字或成语误写', 'Common misspelling or mistaken phrase'],
  doubled: ['标点可能重复输入', 'This punctuation may have been entered twice'],
  western: ['中文句子中混入了英文标点', 'Western punctuation appears inside a Chinese sentence'],
} as const;

/** Left to right without overlap: after a hit the search goes on past it. */
function occurrences(text: string, searched: string): number[] {
  const found: number[] = [];
  let index = text.indexOf(searched);
  while (index !== -1) {
    found.push(index);
    index = text.indexOf(searched, index + Math.max(searched.length, 1));
  }
  return found;
}

export function findLocalIssues(
  paragraphs: readonly string[],
  protectedWords: readonly string[],
  language: InterfaceLanguage,
): ProofreadingIssue[] {
  const protectedSet = new Set(protectedWords);
  const issues: ProofreadingIssue[] = [];
  const add = (paragraph: number, original: string, suggestion: string, why: string, offset: number) =>
    issues.push({ paragraph, original, suggestion, reason: why, confidence: 'high', source: 'local', offset });

  paragraphs.forEach((text, index) => {
    if (!anyCandidate.test(text)) return;
    const paragraph = index + 1;
    for (const [wrong, right] of commonTypoPairs) {
      if (protectedSet.has(wrong)) continue;
      for (const offset of occurrences(text, wrong)) add(paragraph, wrong, right, pickText(...reasons.typo, language), offset);
    }
    for (const [doubled, single] of doubledPunctuationPairs) {
      for (const offset of occurrences(text, doubled)) add(paragraph, doubled, single, pickText(...reasons.doubled, language), offset);
    }
    for (const match of text.matchAll(westernBetweenChinese)) {
      add(paragraph, match[0], westernToFullWidth[match[0]] as string, pickText(...reasons.western, language), match.index);
    }
  });
  return issues;
}
