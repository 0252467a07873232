import { useEffect, useLayoutEffect, useRef, useState, type ReactNode, type Ref } from 'react';
import type { DesignDocument, DesignLayer as Layer } from '../api';
import { DesignLayer } from './DesignLayer';
import { requestFontSheet, useFontsLoaded } from './fontSheets';
import { DEFAULT_FONT } from './text';
import './design.css';

/** The weights a design's families are asked for. */
const DESIGN_WEIGHTS = [400, 600, 700, 800] as const;
/** The frame's width when it cannot be measured (not laid out, or no layout at all). */
const FALLBACK_WIDTH = 360;

export interface DesignCanvasProps {
  doc: DesignDocument;
  /** Index of the page shown; past the end shows the last page. */
  page?: number;
  /** The most the page may take up vertically, in screen pixels. */
  maxHeight?: number;
  /** The page's accessible name. */
  label: string;
  /** Drawn on the page above the layers, in design pixels. */
  children?: ReactNode;
  pageRef?: Ref<HTMLDivElement>;
  className?: string;
  /** Replaces the default drawing of the page's layers. */
  renderLayers?: (layers: Layer[]) => ReactNode;
  onScale?: (scale: number) => void;
  /** Drawn over the scaled page, in screen pixels. */
  overlay?: ReactNode;
}

function useFrameWidth() {
  const frame = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(FALLBACK_WIDTH);
  useLayoutEffect(() => {
    const element = frame.current;
    if (!element) return;
    const measure = () => setWidth(element.clientWidth > 0 ? element.clientWidth : FALLBACK_WIDTH);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [frame, width] as const;
}

function familiesOf(doc: DesignDocument): string[] {
  const families = new Set<string>();
  for (const page of doc.pages) {
    for (const layer of page.layers) {
      if (layer.kind === 'text') families.add(layer.font || DEFAULT_FONT);
    }
  }
  return [...families];
}

/** One page of a design, laid out at its own size and scaled as a whole to fit the frame. */
export function DesignCanvas(props: DesignCanvasProps) {
  const { doc, maxHeight, onScale } = props;
  const [frame, frameWidth] = useFrameWidth();
  // Re-rendering after fonts arrive wraps the text again with the real letter widths.
  useFontsLoaded();

  const families = familiesOf(doc).join('\n');
  useEffect(() => {
    for (const family of families.split('\n')) {
      if (family) requestFontSheet(family, DESIGN_WEIGHTS);
    }
  }, [families]);

  const scale = Math.min(frameWidth / doc.width, maxHeight !== undefined ? maxHeight / doc.height : Infinity);
  useEffect(() => {
    onScale?.(scale);
  }, [scale, onScale]);

  const index = Math.max(0, Math.min(props.page ?? 0, doc.pages.length - 1));
  const page = doc.pages[index] ?? { ground: '#FFFFFF', layers: [] };
  const shownWidth = doc.width * scale;
  const shownHeight = doc.height * scale;
  return (
    <div ref={frame} className={props.className ? `dc-frame ${props.className}` : 'dc-frame'} style={{ height: shownHeight }}>
      <div className="dc-fit" style={{ width: shownWidth, height: shownHeight }}>
        <div
          ref={props.pageRef}
          className="dc-page"
          role="img"
          aria-label={props.label}
          style={{ width: doc.width, height: doc.height, background: page.ground, transform: `scale(${scale})` }}
        >
          {props.renderLayers
            ? props.renderLayers(page.layers)
            : page.layers.map((layer) => <DesignLayer key={layer.id} l={layer} />)}
          {props.children}
        </div>
        {props.overlay}
      </div>
    </div>
  );
}
