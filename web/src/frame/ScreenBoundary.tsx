import { Component, type ReactNode } from 'react';

interface State {
  failed: boolean;
}

/** Keeps the frame working when a page's code cannot be loaded, which happens when the console was updated meanwhile. */
export class ScreenBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <p className="toast bad" role="alert">
        This page could not be opened. Reload ZAVO ONE to get its newest version.
      </p>
    );
  }
}
