// Small pieces the sign-in forms share: a labelled field, the e-mail/phone switch, the message lines
// and a legal link.
import type { ReactNode } from 'react';
import { openUrl } from '../../host/opener';
import type { Method } from './signInFlow';

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="signin-field">
      <span className="signin-label">{label}</span>
      {children}
    </label>
  );
}

export function MethodSwitch({ value, labels, onChange }: { value: Method; labels: [string, string]; onChange: (method: Method) => void }) {
  return (
    <div className="signin-methods">
      {(['email', 'phone'] as const).map((method, index) => (
        <button key={method} type="button" aria-pressed={value === method} onClick={() => onChange(method)}>
          {labels[index]}
        </button>
      ))}
    </div>
  );
}

export function MessageBoxes({ error, notice }: { error: string; notice: string }) {
  return (
    <>
      {notice && (
        <p className="signin-notice" role="status">
          {notice}
        </p>
      )}
      {error && (
        <p className="signin-error" role="alert">
          {error}
        </p>
      )}
    </>
  );
}

/** Terms and privacy open in the system's browser. */
export function LegalLink({ url, children }: { url: string; children: ReactNode }) {
  return (
    <a
      href={url}
      target="_blank"
      rel="noreferrer"
      onClick={(event) => {
        event.preventDefault();
        void openUrl(url).catch(() => undefined);
      }}
    >
      {children}
    </a>
  );
}

