import type { CSSProperties } from 'react';
import type { DesignLayer as Layer, LogoLayer, PhotoLayer, ShapeLayer, TextLayer } from '../api';
import { useDesignImage } from './designImages';
import { fontCss, textLineHeight, wrapLines } from './text';

function boxOf(l: Layer): CSSProperties {
  return { left: l.x, top: l.y, width: l.w, height: l.h, opacity: l.opacity ?? 1 };
}

function TextPiece({ l }: { l: TextLayer }) {
  const style: CSSProperties = {
    ...boxOf(l),
    // A text layer is as high as its wrapped lines.
    height: undefined,
    font: fontCss(l),
    color: l.colour,
    textAlign: l.align ?? 'left',
    lineHeight: `${textLineHeight(l)}px`,
    letterSpacing: `${l.letter_spacing ?? 0}em`,
    textTransform: l.upper ? 'uppercase' : undefined,
  };
  return (
    <div className="dc-layer dc-text" data-layer={l.id} style={style}>
      {wrapLines(l).map((line, index) => (
        <div className="dc-line" key={index}>
          {line === '' ? '\u00A0' : line}
        </div>
      ))}
    </div>
  );
}

function ShapePiece({ l }: { l: ShapeLayer }) {
  const style: CSSProperties = {
    ...boxOf(l),
    background: l.fill,
    borderRadius: l.shape === 'ellipse' ? '50%' : (l.radius ?? 0),
  };
  return <div className="dc-layer dc-shape" data-layer={l.id} style={style} />;
}

function PicturePiece({ l }: { l: PhotoLayer | LogoLayer }) {
  const url = useDesignImage(l.kind === 'logo' ? 'logo' : l.src);
  const kind = l.kind === 'logo' ? 'dc-logo' : 'dc-photo';
  return (
    <div className={`dc-layer ${kind}`} data-layer={l.id} style={{ ...boxOf(l), borderRadius: l.radius ?? 0 }}>
      {url ? <img src={url} alt="" draggable={false} /> : <div className="dc-missing" />}
    </div>
  );
}

/** One layer of a design page, in the page's own pixels. */
export function DesignLayer({ l }: { l: Layer }) {
  if (l.hidden) return null;
  switch (l.kind) {
    case 'text':
      return <TextPiece l={l} />;
    case 'shape':
      return <ShapePiece l={l} />;
    case 'photo':
    case 'logo':
      return <PicturePiece l={l} />;
    default:
      return null;
  }
}
