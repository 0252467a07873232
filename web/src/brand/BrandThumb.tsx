import { useLoad } from '../shared/useLoad';
import './BrandThumb.css';

export interface BrandThumbProps {
  /** Gives the picture's URL; called once, when the thumbnail is first shown. */
  load: () => Promise<string>;
  alt: string;
}

/** A brand picture, or an empty grey box while it loads or when it cannot be loaded. */
export function BrandThumb({ load, alt }: BrandThumbProps) {
  // Loaded once, when the thumbnail appears: a fresh picture comes from a fresh thumbnail (a new key).
  const { data: url } = useLoad(load);
  return url ? (
    <img className="brand-thumb" src={url} alt={alt} draggable={false} />
  ) : (
    <span className="brand-thumb brand-thumb-empty" role={alt ? 'img' : undefined} aria-label={alt || undefined} />
  );
}
