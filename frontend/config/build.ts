// Constants fixed when the front end is built; no setting changes them.

type StorageMode = 'local' | 'cloud';

type AppPlatform = 'desktop' | 'web' | 'ios' | 'android-cn' | 'ios-cn' | 'macos-cn';

const storageMode: StorageMode = __TAMSEL_STORAGE_MODE__ === 'cloud' ? 'cloud' : 'local';

/** Cloud mode: the library lives in the cloud account. Local mode: in the SQLite database. */
export const isCloudMode: boolean = storageMode === 'cloud';

const isDomesticEdition = true;

const appPlatform: AppPlatform = 'desktop';

const domesticPlatforms: readonly AppPlatform[] = ['desktop', 'android-cn', 'ios-cn', 'macos-cn'];

function chapterHistoryPlatformFor(domestic: boolean, platform: AppPlatform): boolean {
  return domestic ? domesticPlatforms.includes(platform) : platform === 'web';
}

function mobilePlatformFor(platform: AppPlatform): boolean {
  return platform === 'ios' || platform === 'ios-cn' || platform === 'android-cn';
}

/** Chapter history and the once-per-session bookshelf are offered only where this holds. */
export const isChapterHistoryPlatform: boolean = chapterHistoryPlatformFor(isDomesticEdition, appPlatform);

/** Desktop-only controls are hidden on mobile platforms. */
export const isMobilePlatform: boolean = mobilePlatformFor(appPlatform);
