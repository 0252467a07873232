// ZAVO ONE shell bridge, page half. Injected at document start into the top frame of
// app-origin pages only, in the page's own world. Defines window.__DESKTOP_SHELL__.invoke(name,
// args): a promise of the command's JSON result that rejects with the shell's failure string.
(() => {
  'use strict';
  if (window.__DESKTOP_SHELL__) return;
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const pending = new Map();
  let nextId = 1;
  doc.addEventListener('zavo-shell:reply', (event) => {
    let reply;
    try {
      reply = parse(event.detail);
    } catch (_) {
      return;
    }
    const call = reply && pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) {
      let value = null;
      try {
        value = parse(reply.value);
      } catch (_) {
        value = null;
      }
      call.resolve(value);
    } else {
      call.reject(String(reply.value));
    }
  });
  const invoke = (name, args) => new Promise((resolve, reject) => {
    let argsText;
    try {
      argsText = stringify(args === undefined || args === null ? {} : args);
    } catch (error) {
      reject(String(error && error.message ? error.message : error));
      return;
    }
    const id = nextId++;
    pending.set(id, { resolve, reject });
    dispatch.call(doc, new CustomEvent('zavo-shell:invoke', {
      detail: stringify({ id, name: String(name), args: argsText }),
    }));
  });
  Object.defineProperty(window, '__DESKTOP_SHELL__', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
