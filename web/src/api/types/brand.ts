// The brand kit.

export interface BrandKit {
  primary_colour: string;
  accent_colour: string;
  heading_font: string;
  body_font: string;
  tone: string;
  fonts?: string[];
  has_logo: boolean;
  photos: { id: string; label: string }[];
}

export interface BrandChanges {
  primary_colour: string;
  accent_colour: string;
  heading_font: string;
  body_font: string;
  tone: string;
}
