// What the writing desk knows of the signed-in account. Local mode has no account: every desk feature is on.
// The cloud account gate provides the real value through DeskAccountContext when it signs a writer in.
import { createContext, useContext } from 'react';

export interface DeskUser {
  id: string;
  nickname: string;
  email: string;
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
  logout: async () => {},
};

export const DeskAccountContext = createContext<DeskAccount>(localAccount);

export function useDeskAccount(): DeskAccount {
  return useContext(DeskAccountContext);
}
