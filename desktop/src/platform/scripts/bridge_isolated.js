// ZAVO ONE shell bridge, isolated half. Injected at document start into the top frame of
// app-origin pages only, in the script world "shellbridge": only this world sees the message
// handler "shell". It carries calls from the main-world half (DOM events holding JSON strings) to
// the shell and its answers back.
(() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const shell = handlers && handlers.shell;
  if (!shell) return;
  const doc = document;
  doc.addEventListener('zavo-shell:invoke', (event) => {
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch (_) {
      return;
    }
    if (!call || typeof call.id !== 'number' || typeof call.name !== 'string') return;
    const args = typeof call.args === 'string' ? call.args : '{}';
    const answer = (ok, value) => {
      doc.dispatchEvent(new CustomEvent('zavo-shell:reply', {
        detail: JSON.stringify({ id: call.id, ok, value }),
      }));
    };
    shell.postMessage({ name: call.name, args }).then(
      (json) => answer(true, typeof json === 'string' ? json : 'null'),
      (error) => answer(false, error && typeof error.message === 'string' ? error.message : String(error)),
    );
  });
})();
