// What the writing desk knows of the signed-in account. Local mode has no account: every desk feature is on.
// The cloud account gate provides the real value through DeskAccountContext when it signs a writer in.
import { createContext, useContext } from 'react';

type AcquisitionSource = 'rednote' | 'other' | 'direct';

/** How the writer first arrived (cloud mode), sent with a registration. */
export interface AcquisitionRecord {
  source: AcquisitionSource;
  campaign: string;
  landingPath: string;
  firstTouchAt: string;
}

/** The signed-in cloud account. */
export interface DeskUser {
  id: string;
  nickname: string;
  email: string;
  /** "phone" for an account registered with a phone number. */
  authMethod?: string;
  phoneMasked?: string;
}

export interface DeskFeatures {
  novelStructureV2: boolean;
  proofreadingV1: boolean;
  adminPreviewV1: boolean;
  richEditorV1: boolean;
  characterFieldsV2: boolean;
  bookshelfV1: boolean;
  creativeAiBridgeV1: boolean;
  creatorLabV1: boolean;
  startupOnboardingV1: boolean;
  inspirationCardsAdminPreview: boolean;
}

export interface DeskAccount {
  authProvider: 'local' | 'cloudbase';
  /** True in cloud mode. */
  cloudBeta: boolean;
  user: DeskUser | null;
  features: DeskFeatures;
  /** The first-touch record (cloud mode). */
  acquisition: AcquisitionRecord | null;
  /** Sends the new pen name and answers the account as the service now holds it. */
  updateNickname: (nickname: string) => Promise<DeskUser>;
  /** Flushes pending saves and reloads the page. */
  logout: () => Promise<void>;
}


export const localFeatures: DeskFeatures = {
  novelStructureV2: true,
  proofreadingV1: true,
  adminPreviewV1: true,
  richEditorV1: true,
  characterFieldsV2: true,
  bookshelfV1: true,
  creativeAiBridgeV1: true,
  creatorLabV1: true,
  startupOnboardingV1: false,
  inspirationCardsAdminPreview: false,
};

export const localAccount: DeskAccount = {
  authProvider: 'local',
  cloudBeta: false,
  user: null,
  features: localFeatures,
  acquisition: null,
  updateNickname: async () => {
    throw new Error('Sign in to update your pen name.');
  },
  logout: async () => {},
};

/** The masked phone number of a phone account, else the e-mail address. */
export function displayIdentity(user: DeskUser): string {
  return user.authMethod === 'phone' && user.phoneMasked ? user.phoneMasked : user.email;
}

export const DeskAccountContext = createContext<DeskAccount>(localAccount);

export function useDeskAccount(): DeskAccount {
  return useContext(DeskAccountContext);
}
