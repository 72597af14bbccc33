import { trimWhitespace } from './text';

/** Deleting a work needs its exact name typed: letter case and inner spaces count, outer spaces do not. */
export function matchesDeleteConfirmation(typed: string, name: string): boolean {
  return trimWhitespace(typed) === name;
}
