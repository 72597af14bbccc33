// What the service answers for a session: the signed-in user, the account's feature flags and its
// first-touch record. The sign-in screen receives it and the account gate reads it.
import type { DeskFeatures, DeskUser } from '../deskContract';
import type { AcquisitionRecord } from './acquisition';

export interface CloudSession {
  user?: DeskUser | null;
  features?: Partial<Record<keyof DeskFeatures, unknown>> | null;
  acquisition?: AcquisitionRecord | null;
}
