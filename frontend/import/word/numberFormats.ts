// A list or heading number as Word draws it in each of its number formats (w:numFmt): 3, III, c,
// 三, 叁, 丙, ③ …; a format this does not know is drawn as a decimal number.

const CHINESE_DIGITS = ['零', '一', '二', '三', '四', '五', '六', '七', '八', '九'];
const LEGAL_DIGITS = ['零', '壹', '贰', '叁', '肆', '伍', '陆', '柒', '捌', '玖'];
const HEAVENLY_STEMS = '甲乙丙丁戊己庚辛壬癸';
const EARTHLY_BRANCHES = '子丑寅卯辰巳午未申酉戌亥';

/** 1 → 一, 10 → 十, 11 → 十一, 20 → 二十, 101 → 一百零一, 12345 → 一万二千三百四十五. */
function chineseCounting(value: number, digits: readonly string[], units: readonly string[], shortTens: boolean): string {
  if (value === 0) return digits[0]!;
  const groupText = (group: number) => {
    let text = '';
    let zero = false;
    for (let place = 3; place >= 0; place -= 1) {
      const digit = Math.floor(group / 10 ** place) % 10;
      if (digit === 0) {
        zero = text !== '';
        continue;
      }
      if (zero) text += digits[0];
      zero = false;
      text += digits[digit]! + (units[place] ?? '');
    }
    return text;
  };
  const high = Math.floor(value / 10_000);
  const low = value % 10_000;
  let text = high > 0 ? `${groupText(high)}万` : '';
  if (low > 0) text += (high > 0 && low < 1000 ? digits[0] : '') + groupText(low);
  // 十一, not 一十一, when the number starts in the tens (the financial 壹拾壹 keeps it).
  return shortTens ? text.replace(new RegExp(`^${digits[1]}${units[1]}`), units[1]!) : text;
}

function roman(value: number): string {
  const numerals: [number, string][] = [[1000, 'M'], [900, 'CM'], [500, 'D'], [400, 'CD'], [100, 'C'], [90, 'XC'], [50, 'L'], [40, 'XL'], [10, 'X'], [9, 'IX'], [5, 'V'], [4, 'IV'], [1, 'I']];
  let rest = value;
  let text = '';
  for (const [amount, numeral] of numerals) {
    while (rest >= amount) {
      text += numeral;
      rest -= amount;
    }
  }
  return text;
}

/** a … z, aa … zz, aaa …, as Word letters a list. */
function letters(value: number): string {
  const letter = String.fromCharCode(0x61 + ((value - 1) % 26));
  return letter.repeat(Math.floor((value - 1) / 26) + 1);
}

/** ① to ⑳, then ㉑ to ㊿; beyond fifty the plain number. */
export function circledNumber(value: number): string {
  if (value >= 1 && value <= 20) return String.fromCodePoint(0x2460 + value - 1);
  if (value >= 21 && value <= 35) return String.fromCodePoint(0x3251 + value - 21);
  if (value >= 36 && value <= 50) return String.fromCodePoint(0x32b1 + value - 36);
  return String(value);
}

function cycle(alphabet: string, value: number): string {
  return alphabet[(value - 1) % alphabet.length]!;
}

export function formatNumber(value: number, format: string): string {
  if (value < 0) return String(value);
  switch (format) {
    case 'decimalZero':
      return value < 10 ? `0${value}` : String(value);
    case 'upperRoman':
      return value > 0 ? roman(value) : '0';
    case 'lowerRoman':
      return value > 0 ? roman(value).toLowerCase() : '0';
    case 'upperLetter':
      return value > 0 ? letters(value).toUpperCase() : '0';
    case 'lowerLetter':
      return value > 0 ? letters(value) : '0';
    case 'ordinal': {
      const tens = value % 100;
      const suffix = tens >= 11 && tens <= 13 ? 'th' : (['th', 'st', 'nd', 'rd'][value % 10] ?? 'th');
      return `${value}${suffix}`;
    }
    case 'none':
      return '';
    case 'chineseCounting':
    case 'chineseCountingThousand':
    case 'taiwaneseCountingThousand':
    case 'japaneseCounting':
    case 'taiwaneseCounting':
    case 'ideographDigital':
      return format === 'ideographDigital'
        ? [...String(value)].map((digit) => (digit === '0' ? '〇' : CHINESE_DIGITS[Number(digit)])).join('')
        : chineseCounting(value, CHINESE_DIGITS, ['', '十', '百', '千'], true);
    case 'chineseLegalSimplified':
      return chineseCounting(value, LEGAL_DIGITS, ['', '拾', '佰', '仟'], false);
    case 'ideographTraditional':
      return value > 0 ? cycle(HEAVENLY_STEMS, value) : '0';
    case 'ideographZodiac':
      return value > 0 ? cycle(EARTHLY_BRANCHES, value) : '0';
    case 'decimalEnclosedCircle':
    case 'decimalEnclosedCircleChinese':
      return circledNumber(value);
    case 'decimalEnclosedParen':
      return value >= 1 && value <= 20 ? String.fromCodePoint(0x2474 + value - 1) : `(${value})`;
    case 'decimalEnclosedFullstop':
      return value >= 1 && value <= 20 ? String.fromCodePoint(0x2488 + value - 1) : `${value}.`;
    case 'decimalFullWidth':
    case 'decimalFullWidth2':
      return [...String(value)].map((digit) => String.fromCharCode(0xff10 + Number(digit))).join('');
    default:
      return String(value);
  }
}
