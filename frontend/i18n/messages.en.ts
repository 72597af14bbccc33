import type { MessageKey } from './messages.zh';

// English interface texts; a missing or empty entry falls back to the Chinese one.
export const englishMessages: Readonly<Record<MessageKey, string>> = {
  'meta.title': 'Tamsel | Write a little. That is enough',
  'meta.description': 'Tamsel — a gentle novel-writing app for focused, long-form storytelling.',
  'brand.primary': 'Tamsel',
  'brand.secondary': '塔姆塞',
  'brand.slogan': 'Write a little. That is enough',
};
