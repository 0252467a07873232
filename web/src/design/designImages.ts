import { useEffect, useState } from 'react';
import { api } from '../api';

// One promise per picture source for the life of the page; a failure is forgotten so the next use retries.
const pictures = new Map<string, Promise<string>>();

/** A `data:` URL for a picture source: "logo" (the business logo), a `data:` URL, or a picture id. */
export function loadDesignImage(src: string): Promise<string> {
  if (src.startsWith('data:')) return Promise.resolve(src);
  const cached = pictures.get(src);
  if (cached) return cached;
  const loading = src === 'logo' ? api.logoUrl() : api.designImageUrl(src);
  pictures.set(src, loading);
  loading.catch(() => {
    if (pictures.get(src) === loading) pictures.delete(src);
  });
  return loading;
}

/** The picture's URL once loaded; null while it loads, after a failure, and without a source. */
export function useDesignImage(src: string | null | undefined): string | null {
  const [loaded, setLoaded] = useState<{ src: string; url: string | null } | null>(null);
  useEffect(() => {
    if (!src) return;
    let live = true;
    loadDesignImage(src).then(
      (url) => live && setLoaded({ src, url }),
      () => live && setLoaded({ src, url: null }),
    );
    return () => {
      live = false;
    };
  }, [src]);
  return src && loaded?.src === src ? loaded.url : null;
}
