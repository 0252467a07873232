// A page for end-to-end tests: draws the post card and design pages the test hands it, with the
// console's own styles, and offers the picture shrinking to the test.
import { createRoot } from 'react-dom/client';
import { setAccessToken, setOrganization, type DesignDocument, type PostCardRecord } from '../../src/api';
import { shrinkImage } from '../../src/brand/shrinkImage';
import { DesignCanvas, PostCard } from '../../src/design/PostCard';
import '../../src/styles/index.css';

export interface DesignSample {
  token: string;
  organizationId: string;
  card?: PostCardRecord;
  doc?: DesignDocument;
}

declare global {
  interface Window {
    designSample?: DesignSample;
    shrinkImage: typeof shrinkImage;
  }
}

window.shrinkImage = shrinkImage;
const sample = window.designSample;
if (sample) {
  setAccessToken(sample.token);
  setOrganization(sample.organizationId);
}
const { doc, card } = sample ?? {};

createRoot(document.getElementById('root')!).render(
  <main className="main" style={{ display: 'grid', gap: 24, padding: 24, maxWidth: 560 }}>
    {card && <PostCard card={card} />}
    {doc?.pages.map((_, index) => <DesignCanvas key={index} doc={doc} page={index} label={`Page ${index + 1}`} />)}
  </main>,
);
