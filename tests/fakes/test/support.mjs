// Shared steps of the fakes' self-tests.

export const LEGAL_CONSENT = { accepted: true, termsVersion: '2026-07-24', privacyVersion: '2026-08-01' };
export const PASSWORD = 'quiet2026';

/** An account created through the control API with one open session: { user, token }. */
export function signedInAccount(cloud, email, extra = {}) {
  return cloud.createUser({ email, password: PASSWORD, session: true, ...extra });
}

/** Registers by e-mail and follows the mailed link: answers the verify-email answer's body. */
export async function registerAndVerify(cloud, email, password = PASSWORD) {
  await cloud.request('POST', '/api/auth/register', { body: { email, password, nickname: '', acquisition: null, legalConsent: LEGAL_CONSENT } });
  const mail = await cloud.latestMessage(email, 'verify_email');
  const [emailKey, verificationId, token] = mail.value.split('.');
  const answer = await cloud.request('POST', '/api/auth/verify-email', { body: { emailKey, verificationId, token } });
  return answer.json;
}

/** Waits until the fake's log holds `count` requests (a request is logged when it arrives). */
export async function untilLogged(fake, count) {
  for (let attempt = 0; attempt < 200; attempt += 1) {
    if ((await fake.requests()).length >= count) return;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  throw new Error(`the fake never logged ${count} requests`);
}
