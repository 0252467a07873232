import { useEffect } from 'react';
import { api, type Platform, type PostCardRecord } from '../api';
import { BrandThumb } from '../brand/BrandThumb';
import { requestFontSheet } from './fontSheets';
import { postCardInkFor } from './ink';
import { DEFAULT_FONT } from './text';
import './design.css';

const PLATFORM_NAMES: Record<Platform, string> = {
  instagram: 'Instagram',
  facebook: 'Facebook',
  linkedin: 'LinkedIn',
};

/** The weights a post card's heading font is asked for. */
const HEADING_WEIGHTS = [400, 600, 700] as const;

function platformName(platform: string): string {
  return PLATFORM_NAMES[platform as Platform] ?? platform;
}

/** The picture of a social post, drawn from its card in the brand kit's look. */
export function PostCard({ card }: { card: PostCardRecord }) {
  const platform = platformName(card.platform);
  const font = card.heading_font;
  useEffect(() => {
    // The console carries its own font; every other heading font comes from the font service.
    if (font && font !== DEFAULT_FONT) requestFontSheet(font, HEADING_WEIGHTS);
  }, [font]);

  const photoId = card.photo_id;
  return (
    <figure className="post-card-wrap">
      <div
        className="post-card"
        role="img"
        aria-label={`${platform} picture: ${card.headline}`}
        style={{
          aspectRatio: `${card.width} / ${card.height}`,
          background: card.background,
          color: postCardInkFor(card.background),
        }}
      >
        {photoId && (
          <div className="post-card-photo">
            <BrandThumb key={photoId} load={() => api.photoUrl(photoId)} alt="" />
          </div>
        )}
        <div className={photoId ? 'post-card-text beside-photo' : 'post-card-text'}>
          <span className="post-card-bar" style={{ background: card.accent }} />
          <p className="post-card-headline" style={font ? { fontFamily: `"${font}", var(--font-sans)` } : undefined}>
            {card.headline}
          </p>
        </div>
        {card.logo && (
          <div className="post-card-logo">
            <BrandThumb load={api.logoUrl} alt="" />
          </div>
        )}
      </div>
      <figcaption className="muted small">{`${platform}, ${card.width} x ${card.height}. In your brand kit's look. Not posted.`}</figcaption>
    </figure>
  );
}

// The design module's one door: everything of it is imported from here, so it loads as one piece.
export { DESIGN_FORMATS, designFormat, type DesignFormatEntry } from './formats';
export { fontCss, textLineHeight, textWidth, wrapLines } from './text';
export { inkFor } from './ink';
export { loadDesignImage, useDesignImage } from './designImages';
export { DesignCanvas, type DesignCanvasProps } from './DesignCanvas';
export { DesignLayer } from './DesignLayer';
export { BrandThumb } from '../brand/BrandThumb';
