export interface MarkDrawing {
  markScale?: number;
  square?: boolean;
  fill?: boolean;
}

export interface PngIcon {
  name: string;
  size: number;
  drawing: MarkDrawing;
  alpha: boolean;
}

export const MARK: {
  box: number;
  cornerRadius: number;
  dots: { x: number; y: number }[];
  dotRadius: number;
  line: { from: { x: number; y: number }; to: { x: number; y: number }; width: number };
};
export const PNG_ICONS: PngIcon[];
export function iconSvg(): string;
export function drawPixels(size: number, drawing?: MarkDrawing): Buffer;
export function encodePng(size: number, pixels: Buffer, options?: { alpha?: boolean }): Buffer;
export function drawIcons(): Record<string, Buffer>;
