// What the sign-in screen holds and how each step changes it: which form is shown (sign in, register,
// reset), the fields typed so far, an open verification panel, a reset link from the fragment and the
// messages. Pure, so every step can be checked without a screen; requests and countdowns stay in the
// screen, which dispatches their outcome here.
import type { ResetLink } from '../authLinks';

export type SignInMode = 'login' | 'register' | 'reset';
export type Method = 'email' | 'phone';

export interface Capabilities {
  phoneLogin: boolean;
  phoneRegistration: boolean;
  phoneReset: boolean;
}

export const noCapabilities: Capabilities = { phoneLogin: false, phoneRegistration: false, phoneReset: false };

export interface SignInFields {
  email: string;
  phone: string;
  code: string;
  password: string;
  confirm: string;
  nickname: string;
}

export interface SignInState extends SignInFields {
  mode: SignInMode;
  registerMethod: Method;
  resetMethod: Method;
  consent: boolean;
  showPassword: boolean;
  busy: boolean;
  sendingCode: boolean;
  /** The address whose verification panel is open; empty when the forms are shown. */
  verificationEmail: string;
  resetToken: ResetLink | null;
  capabilities: Capabilities;
  error: string;
  notice: string;
}

export type SignInAction =
  | { type: 'type'; field: keyof SignInFields; value: string }
  | { type: 'consent'; given: boolean }
  | { type: 'method'; of: 'register' | 'reset'; method: Method }
  | { type: 'togglePassword' }
  | { type: 'capabilities'; capabilities: Capabilities }
  | { type: 'busy'; busy: boolean }
  | { type: 'sendingCode'; sending: boolean }
  | { type: 'clearMessages' }
  | { type: 'error'; message: string }
  | { type: 'notice'; message: string }
  | { type: 'switchMode'; mode: SignInMode }
  | { type: 'verifyingLink'; notice: string }
  | { type: 'linkVerificationFailed'; error: string }
  | { type: 'resetLinkArrived'; link: ResetLink }
  | { type: 'openVerification'; email: string }
  | { type: 'closeVerification'; mode: SignInMode }
  | { type: 'phoneResetDone'; phone: string; notice: string }
  | { type: 'linkResetDone'; notice: string };

export function initialSignInState(resetLink: ResetLink | null, notice: string): SignInState {
  return {
    mode: resetLink ? 'reset' : 'login',
    registerMethod: 'email',
    resetMethod: 'email',
    email: '',
    phone: '',
    code: '',
    password: '',
    confirm: '',
    nickname: '',
    consent: false,
    showPassword: false,
    busy: false,
    sendingCode: false,
    verificationEmail: '',
    resetToken: resetLink,
    capabilities: noCapabilities,
    error: '',
    notice,
  };
}

const noMessages = { error: '', notice: '' };

/** Another form drops the messages, the SMS code and, outside the reset form, its link and confirmation. */
function switchMode(state: SignInState, mode: SignInMode): SignInState {
  const leavesReset = mode !== 'reset' ? { resetToken: null, confirm: '' } : {};
  return { ...state, ...noMessages, ...leavesReset, mode, code: '' };
}

export function signInReducer(state: SignInState, action: SignInAction): SignInState {
  switch (action.type) {
    case 'type':
      return { ...state, [action.field]: action.value };
    case 'consent':
      return { ...state, consent: action.given };
    case 'method':
      return action.of === 'register' ? { ...state, registerMethod: action.method } : { ...state, resetMethod: action.method };
    case 'togglePassword':
      return { ...state, showPassword: !state.showPassword };
    case 'capabilities':
      return { ...state, capabilities: action.capabilities };
    case 'busy':
      return { ...state, busy: action.busy };
    case 'sendingCode':
      return { ...state, sendingCode: action.sending };
    case 'clearMessages':
      return { ...state, ...noMessages };
    case 'error':
      return { ...state, error: action.message };
    case 'notice':
      return { ...state, notice: action.message };
    case 'switchMode':
      return switchMode(state, action.mode);
    case 'verifyingLink':
      return { ...state, busy: true, error: '', notice: action.notice };
    case 'linkVerificationFailed':
      return { ...state, notice: '', error: action.error };
    case 'resetLinkArrived':
      return { ...state, ...noMessages, resetToken: action.link, mode: 'reset' };
    case 'openVerification':
      return { ...state, ...noMessages, email: action.email, password: '', mode: 'login', verificationEmail: action.email };
    case 'closeVerification':
      return switchMode({ ...state, verificationEmail: '' }, action.mode);
    case 'phoneResetDone':
      // The phone number signs in from now on, so it stands in the sign-in field.
      return { ...state, password: '', confirm: '', code: '', mode: 'login', email: action.phone, notice: action.notice };
    case 'linkResetDone':
      return { ...state, password: '', confirm: '', resetToken: null, mode: 'login', notice: action.notice };
  }
}

/** Which fields and which kind of reset the current state shows. */
export function signInLayout(state: SignInState) {
  const { mode, registerMethod, resetMethod, resetToken, capabilities } = state;
  const phoneRegistering = mode === 'register' && registerMethod === 'phone' && capabilities.phoneRegistration;
  const phoneResetting = mode === 'reset' && !resetToken && resetMethod === 'phone' && capabilities.phoneReset;
  const emailResetting = mode === 'reset' && !resetToken && !phoneResetting;
  return {
    phoneRegistering,
    phoneResetting,
    usesPhone: phoneRegistering || phoneResetting,
    emailResetting,
    showsPassword: !emailResetting,
    showsConfirm: mode === 'reset' && (resetToken !== null || phoneResetting),
  };
}
