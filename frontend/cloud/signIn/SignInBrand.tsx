// The brand beside the sign-in card on a wide window, and its short form above the card on a narrow one.
import { useI18n } from '../../i18n/LanguageProvider';
import { pickText } from '../../i18n/language';
import { BrandMark } from '../../ui/BrandMark';

export function BrandPanel() {
  const { language } = useI18n();
  return (
    <aside className="signin-brand">
      <div className="signin-brand-name">
        <BrandMark className="h-14 w-14 rounded-2xl" />
        <span className="signin-brand-primary">{pickText('塔姆塞', 'Tamsel', language)}</span>
        {language !== 'en' && <span className="signin-brand-secondary">Tamsel</span>}
      </div>
      <p className="signin-brand-tagline">{pickText('陪伴型写作小工具', 'A companion for writers', language)}</p>
      <h2 className="signin-brand-headline">
        {language === 'en' ? (
          'Make writing feel easier, and a little more comfortable.'
        ) : (
          <>
            让写作这件事，
            <br />
            轻松一点，舒服一点
          </>
        )}
      </h2>
      <ul className="signin-brand-features">
        <li>{pickText('正文、大纲、人物与剧情卡放在一起', 'Novels, outlines and story cards in one place', language)}</li>
        <li>{pickText('需要时再叫AI，灵感始终由你做主', 'AI helps when you ask, without taking over', language)}</li>
        <li>{pickText('同一账号同步，换设备也能接着写', 'Continue with the same account on every device', language)}</li>
      </ul>
    </aside>
  );
}

export function NarrowBrand() {
  const { language } = useI18n();
  return (
    <div className="signin-narrow-brand">
      <BrandMark className="h-10 w-10 rounded-xl" />
      <span className="signin-brand-primary">{pickText('塔姆塞', 'Tamsel', language)}</span>
      {language !== 'en' && <span className="signin-brand-secondary">Tamsel</span>}
      <span className="signin-narrow-slogan">{pickText('写一点点，也很好', 'Write a little. That is already good.', language)}</span>
    </div>
  );
}
