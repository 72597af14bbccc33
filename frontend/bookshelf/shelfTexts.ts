// Time and number texts of the bookshelf cards.
import { localeForLanguage, pickText, type InterfaceLanguage } from '../i18n/language';
import { timeValue } from '../model/ids';

const MINUTE = 60_000;

/** "刚刚", "5分钟前", "3小时前", "2天前", or a short date from 30 days on. */
export function lastEditedText(time: unknown, language: InterfaceLanguage, now: number = Date.now()): string {
  const value = timeValue(time);
  if (Number.isNaN(value)) return pickText('最近编辑', 'Recently edited', language);
  const minutes = Math.max(0, Math.floor((now - value) / MINUTE));
  if (minutes < 1) return pickText('刚刚', 'Just now', language);
  if (minutes < 60) return pickText(`${minutes}分钟前`, `${minutes}m ago`, language);
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return pickText(`${hours}小时前`, `${hours}h ago`, language);
  const days = Math.floor(hours / 24);
  if (days < 30) return pickText(`${days}天前`, `${days}d ago`, language);
  return new Intl.DateTimeFormat(localeForLanguage(language), { month: 'short', day: 'numeric' }).format(new Date(value));
}

/** 12345 → "1.2万" / "12.3K". */
export function compactNumber(value: number, language: InterfaceLanguage): string {
  return new Intl.NumberFormat(localeForLanguage(language), { notation: 'compact', maximumFractionDigits: 1 }).format(
    Number.isFinite(value) ? value : 0,
  );
}
