// The header of the writing desk: the brand at the left, the toolbar at the right.
import {
  Bot,
  CalendarDays,
  Lightbulb,
  LogOut,
  Mail,
  Maximize2,
  Minimize2,
  Music,
  PanelLeft,
  PanelRight,
  PenLine,
  Search,
  Settings,
} from 'lucide-react';
import type { ReactNode } from 'react';
import { useI18n } from '../i18n/LanguageProvider';
import { pickText } from '../i18n/language';
import { BrandMark } from '../ui/BrandMark';

export interface DeskHeaderProps {
  leftOpen: boolean;
  rightOpen: boolean;
  focusMode: boolean;
  floatingVisible: boolean;
  musicOpen: boolean;
  /** Shown in cloud mode with a signed-in user. */
  showMessages: boolean;
  unreadCount: number;
  /** The signed-in user's nickname (or e-mail) when the account is not local. */
  accountName: string | null;
  onToggleLeft: () => void;
  onToggleRight: () => void;
  onToggleFocus: () => void;
  onOpenMessages: () => void;
  onLogout: () => void;
  onOpenAssistant: () => void;
  onShowToday: () => void;
  onOpenCalendar: () => void;
  onCaptureInspiration: () => void;
  onOpenStorySearch: () => void;
  onToggleMusic: () => void;
  onOpenSettings: () => void;
}

/** The unread badge: capped at 99, absent at 0. */
export function unreadBadgeText(count: number): string | null {
  if (!(count > 0)) return null;
  return count > 99 ? '99' : String(Math.floor(count));
}

export function DeskHeader(props: DeskHeaderProps) {
  const { t, language } = useI18n();
  const badge = unreadBadgeText(props.unreadCount);
  return (
    <header className="desk-header" data-tamsel-drag-region="">
      <div className="desk-brand flex min-w-0 items-center gap-3">
        <BrandMark className="h-10 w-10 shrink-0 rounded-xl" />
        <div className="desk-brand-text flex min-w-0 flex-col leading-tight">
          <div className="flex items-baseline gap-2">
            <span className="text-lg font-bold text-ink">{t('brand.primary')}</span>
            <span className="text-[10px] font-semibold uppercase tracking-[0.25em] text-saffel-700">{t('brand.secondary')}</span>
          </div>
          <span className="truncate text-xs text-stone-500">{t('brand.slogan')}</span>
        </div>
      </div>

      <nav className="desk-toolbar" aria-label={pickText('工具栏', 'Toolbar', language)}>
        <div className="flex items-center rounded-2xl border border-stone-200/80 bg-white/80 p-0.5">
          <HeaderButton
            hint={props.leftOpen ? t('app.collapseChapters') : t('app.expandChapters')}
            active={props.leftOpen}
            onClick={props.onToggleLeft}
            icon={<PanelLeft />}
          />
          <HeaderButton
            hint={props.rightOpen ? t('app.collapseAi') : t('app.expandAi')}
            active={props.rightOpen}
            onClick={props.onToggleRight}
            icon={<PanelRight />}
          />
          <HeaderButton
            hint={props.focusMode ? t('app.exitFocus') : t('app.enterFocus')}
            active={props.focusMode}
            onClick={props.onToggleFocus}
            icon={props.focusMode ? <Minimize2 /> : <Maximize2 />}
          />
        </div>
        {props.showMessages && (
          <HeaderButton label={t('app.messages')} onClick={props.onOpenMessages} icon={<Mail />}>
            {badge && <span className="desk-badge">{badge}</span>}
          </HeaderButton>
        )}
        {props.accountName !== null && (
          <HeaderButton label={props.accountName} hint={t('app.logout')} onClick={props.onLogout} icon={<LogOut />} />
        )}
        {!props.rightOpen && <HeaderButton label={t('app.aiAssistant')} onClick={props.onOpenAssistant} icon={<Bot />} />}
        {!props.floatingVisible && <HeaderButton label={t('app.todayWriting')} onClick={props.onShowToday} icon={<PenLine />} />}
        <HeaderButton
          label={pickText('码字日历', 'Calendar', language)}
          hint={pickText('查看周历与月历', 'Weekly and monthly writing calendar', language)}
          accessibleName={pickText('码字日历', 'Writing calendar', language)}
          onClick={props.onOpenCalendar}
          icon={<CalendarDays />}
        />
        <HeaderButton
          label={pickText('记灵感', 'Inspiration', language)}
          hint={pickText('记录灵感', 'Capture inspiration', language)}
          accessibleName={pickText('记录灵感', 'Capture inspiration', language)}
          onClick={props.onCaptureInspiration}
          icon={<Lightbulb />}
        />
        <HeaderButton label={t('app.plotSearch')} hint={t('app.plotSearchTitle')} onClick={props.onOpenStorySearch} icon={<Search />} />
        <HeaderButton label={t('app.music')} active={props.musicOpen} onClick={props.onToggleMusic} icon={<Music />} />
        <HeaderButton label={t('common.settings')} onClick={props.onOpenSettings} icon={<Settings />} />
      </nav>
    </header>
  );
}

interface HeaderButtonProps {
  /** Visible label (hidden in narrower windows, where only the icon remains). */
  label?: string;
  hint?: string;
  accessibleName?: string;
  active?: boolean;
  icon: ReactNode;
  onClick: () => void;
  children?: ReactNode;
}

function HeaderButton({ label, hint, accessibleName, active = false, icon, onClick, children }: HeaderButtonProps) {
  return (
    <button
      type="button"
      className={`desk-toolbar-button${active ? ' desk-toolbar-button-active' : ''}`}
      title={hint ?? label}
      aria-label={accessibleName ?? label ?? hint}
      aria-pressed={active || undefined}
      onClick={onClick}
    >
      <span aria-hidden="true" className="desk-toolbar-icon">
        {icon}
      </span>
      {label && <span className="desk-toolbar-label">{label}</span>}
      {children}
    </button>
  );
}
