import { useEffect, useState } from 'react';
import './BrandThumb.css';

export interface BrandThumbProps {
  /** Gives the picture's URL; called once, when the thumbnail is first shown. */
  load: () => Promise<string>;
  alt: string;
}

/** A brand picture, or an empty grey box while it loads or when it cannot be loaded. */
export function BrandThumb({ load, alt }: BrandThumbProps) {
  const [url, setUrl] = useState<string | null>(null);
  // The loader is read once: a fresh picture comes from a fresh thumbnail (a new key).
  const [loader] = useState(() => load);
  useEffect(() => {
    let live = true;
    loader().then(
      (loaded) => live && setUrl(loaded),
      () => live && setUrl(null),
    );
    return () => {
      live = false;
    };
  }, [loader]);
  return url ? (
    <img className="brand-thumb" src={url} alt={alt} draggable={false} />
  ) : (
    <span className="brand-thumb brand-thumb-empty" role={alt ? 'img' : undefined} aria-label={alt || undefined} />
  );
}
