// Chinese interface texts; the English dictionary has exactly the same keys.
export const chineseMessages = {
  'meta.title': '塔姆塞｜写一点点，也很好',
  'meta.description': '塔姆塞——温柔陪伴你的小说写作应用',
  'brand.primary': '塔姆塞',
  'brand.secondary': 'Tamsel',
  'brand.slogan': '写一点点，也很好',
} as const;

export type MessageKey = keyof typeof chineseMessages;
