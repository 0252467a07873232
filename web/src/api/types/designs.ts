import type { OfficeDraft } from './office';

// Designs: formats, layers, pages, versions and pictures.

export type DesignFormat = 'post' | 'portrait' | 'story' | 'landscape' | 'banner' | 'flyer' | 'a4' | 'slide';

interface LayerBase {
  id: string;
  name?: string;
  x: number;
  y: number;
  w: number;
  h: number;
  opacity?: number;
  hidden?: boolean;
  locked?: boolean;
}

export interface TextLayer extends LayerBase {
  kind: 'text';
  text: string;
  font?: string;
  size?: number;
  weight?: number;
  colour?: string;
  align?: 'left' | 'center' | 'right';
  line_height?: number;
  letter_spacing?: number;
  upper?: boolean;
}

export interface ShapeLayer extends LayerBase {
  kind: 'shape';
  shape: 'rect' | 'ellipse';
  fill?: string;
  radius?: number;
}

export interface PhotoLayer extends LayerBase {
  kind: 'photo';
  /** An image id, a `data:` URL, or "logo" for the business logo. */
  src: string;
  radius?: number;
}

export interface LogoLayer extends LayerBase {
  kind: 'logo';
  radius?: number;
}

export type DesignLayer = TextLayer | ShapeLayer | PhotoLayer | LogoLayer;

export interface DesignPage {
  ground: string;
  /** Bottom first. */
  layers: DesignLayer[];
}

export interface DesignDocument {
  v: 1;
  format: DesignFormat | (string & {});
  width: number;
  height: number;
  pages: DesignPage[];
}

export interface DesignVersion {
  number: number;
  note: string;
  made_by: 'team' | (string & {});
}

export interface DesignRecord extends OfficeDraft {
  doc: DesignDocument;
  version: number;
  versions: DesignVersion[];
  design: { version: number; label: string; width: number; height: number; score: number };
  issues: { legibility: boolean; text: string }[];
  steps: { at: number; who: string; label: string }[];
}

export interface DesignRequest {
  format: DesignFormat;
  brief: string;
  headline: string;
  details: string;
  action: string;
  points: string[];
}

export interface DesignImage {
  id: string;
  label: string;
}

export interface DesignImagesReply {
  images: DesignImage[];
}
