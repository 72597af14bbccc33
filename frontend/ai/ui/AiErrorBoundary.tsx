// Keeps a failing AI view from blanking the writing desk: the view is replaced by a short note with
// a way to draw it again; the manuscript is never touched by it.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { assistantText } from '../assistant/assistantTexts';

interface Props {
  children: ReactNode;
  /** Drawn instead of the note, e.g. nothing for a dialog. */
  fallback?: (retry: () => void) => ReactNode;
}

export class AiErrorBoundary extends Component<Props, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('AI view failed', error, info.componentStack);
  }

  private retry = () => this.setState({ failed: false });

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    if (this.props.fallback) return this.props.fallback(this.retry);
    return (
      <div role="alert" className="m-4 flex flex-col items-start gap-2 rounded-2xl border border-red-100 bg-red-50 p-4 text-sm text-red-800" data-ai-failed="">
        <p>{assistantText.panelFailed()}</p>
        <button type="button" className="rounded-lg border border-red-200 bg-white px-3 py-1 text-xs hover:bg-red-100" onClick={this.retry}>
          {assistantText.retry()}
        </button>
      </div>
    );
  }
}
