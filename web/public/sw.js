// The console's service worker. It never caches the console or business data: it keeps only the
// offline page and its icon, answers failed page loads with that page, and shows push notifications.
// A new name whenever the offline page changes: installed workers then fetch it again.
const CACHE_NAME = 'zavo-offline-v2';
const OFFLINE_PAGE = '/offline.html';
const ICON = '/icons/icon-192.png';
const KEPT_FILES = [OFFLINE_PAGE, ICON];
const DEFAULT_TITLE = 'ZAVO ONE';
const DEFAULT_URL = '/#today';

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE_NAME)
      .then((cache) => cache.addAll(KEPT_FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE_NAME).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

function fromCache(path) {
  return caches.match(path).then((kept) => kept || Response.error());
}

function isOfflinePageIcon(request) {
  const url = new URL(request.url);
  return request.method === 'GET' && url.origin === self.location.origin && url.pathname === ICON;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => fromCache(OFFLINE_PAGE)));
  } else if (isOfflinePageIcon(request)) {
    // The offline page shows this icon, so it must load without a network too.
    event.respondWith(fetch(request).catch(() => fromCache(ICON)));
  }
});

function text(value) {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

function readPushMessage(data) {
  if (!data) return {};
  try {
    const message = data.json();
    return typeof message === 'object' && message !== null && !Array.isArray(message) ? message : {};
  } catch {
    return {};
  }
}

self.addEventListener('push', (event) => {
  const message = readPushMessage(event.data);
  const options = {
    body: text(message.body) ?? '',
    icon: ICON,
    badge: ICON,
    data: { url: text(message.url) ?? DEFAULT_URL },
  };
  const tag = text(message.tag);
  if (tag) options.tag = tag;
  event.waitUntil(self.registration.showNotification(text(message.title) ?? DEFAULT_TITLE, options));
});

function absoluteUrl(kept) {
  try {
    return new URL(text(kept) ?? DEFAULT_URL, self.location.origin).href;
  } catch {
    return new URL(DEFAULT_URL, self.location.origin).href;
  }
}

async function showInWindow(url) {
  const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const first = windows[0];
  if (!first) {
    await self.clients.openWindow(url);
    return;
  }
  let shown;
  try {
    shown = (await first.navigate(url)) || first;
  } catch {
    // A window this worker does not control cannot be navigated; open the page instead of losing the tap.
    await self.clients.openWindow(url);
    return;
  }
  await shown.focus();
}

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(showInWindow(absoluteUrl(event.notification.data && event.notification.data.url)));
});
