import { render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type DesignDocument, type PostCardRecord } from '../api';
import { DesignCanvas, PostCard } from './PostCard';

vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  api: { logoUrl: vi.fn(), designImageUrl: vi.fn(), photoUrl: vi.fn() },
}));

const PIXEL = 'data:image/png;base64,iVBORw0KGgo=';

function twoPages(): DesignDocument {
  return {
    v: 1,
    format: 'post',
    width: 1080,
    height: 1080,
    pages: [
      {
        ground: '#14532D',
        layers: [
          { id: 'bg', kind: 'shape', shape: 'ellipse', x: 0, y: 0, w: 200, h: 200, fill: '#C6F24E' },
          { id: 'head', kind: 'text', x: 80, y: 80, w: 900, h: 100, text: 'Hot water\n\nsorted', font: 'Fraunces' },
          { id: 'gone', kind: 'text', x: 0, y: 0, w: 100, h: 10, text: 'hidden', hidden: true },
        ],
      },
      {
        ground: '#FFFFFF',
        layers: [
          { id: 'pic', kind: 'photo', x: 0, y: 0, w: 540, h: 540, src: 'missing-picture' },
          { id: 'mark', kind: 'logo', x: 900, y: 40, w: 120, h: 120 },
        ],
      },
    ],
  };
}

beforeEach(() => {
  vi.mocked(api.logoUrl).mockReset().mockResolvedValue(PIXEL);
  vi.mocked(api.designImageUrl).mockReset().mockRejectedValue(new ApiError(404, 'gone'));
  vi.mocked(api.photoUrl).mockReset().mockResolvedValue(PIXEL);
  document.head.querySelectorAll('link[rel="stylesheet"]').forEach((link) => link.remove());
});

describe('DesignCanvas', () => {
  test('scales the page to the frame (360 px when it cannot be measured) and to the most height allowed', () => {
    const onScale = vi.fn();
    const { container, rerender } = render(<DesignCanvas doc={twoPages()} label="Flyer" onScale={onScale} />);
    expect(onScale).toHaveBeenLastCalledWith(360 / 1080);
    expect(container.querySelector('.dc-frame')).toHaveStyle({ height: '360px' });
    rerender(<DesignCanvas doc={twoPages()} label="Flyer" onScale={onScale} maxHeight={260} />);
    expect(onScale).toHaveBeenLastCalledWith(260 / 1080);
    expect(container.querySelector('.dc-fit')).toHaveStyle({ width: '260px', height: '260px' });
    expect(screen.getByRole('img', { name: 'Flyer' })).toHaveStyle({ width: '1080px', transform: `scale(${260 / 1080})` });
  });

  test('draws the layers of the first page, not the hidden ones, with text wrapped into lines', () => {
    const { container } = render(<DesignCanvas doc={twoPages()} label="Page 1" />);
    const page = screen.getByRole('img', { name: 'Page 1' });
    expect(page).toHaveStyle({ background: '#14532D' });
    expect([...container.querySelectorAll('[data-layer]')].map((layer) => layer.getAttribute('data-layer'))).toEqual([
      'bg',
      'head',
    ]);
    expect(container.querySelector('[data-layer="bg"]')).toHaveStyle({ borderRadius: '50%' });
    const lines = [...container.querySelectorAll('[data-layer="head"] .dc-line')].map((line) => line.textContent);
    expect(lines).toEqual(['Hot water', '\u00A0', 'sorted']);
  });

  test('a page index past the end shows the last page; a missing picture stays striped and the logo loads', async () => {
    const { container } = render(<DesignCanvas doc={twoPages()} page={7} label="Last" />);
    await waitFor(() => expect(container.querySelector('[data-layer="mark"] img')).toHaveAttribute('src', PIXEL));
    expect(container.querySelector('[data-layer="pic"] .dc-missing')).toBeInTheDocument();
    expect(api.designImageUrl).toHaveBeenCalledWith('missing-picture');
  });

  test('asks the font service once per family for the whole page lifetime', () => {
    // A family no other case uses: what was asked for stays asked for until the page is left.
    const doc = twoPages();
    doc.pages[1]!.layers.push({ id: 'note', kind: 'text', x: 0, y: 0, w: 300, h: 40, text: 'Ring us', font: 'Montserrat' });
    render(<DesignCanvas doc={doc} label="A" />);
    render(<DesignCanvas doc={doc} page={1} label="B" />);
    const sheets = [...document.head.querySelectorAll('link[rel="stylesheet"]')].map((link) => link.getAttribute('href'));
    expect(sheets.filter((href) => href?.includes('Montserrat'))).toEqual([
      'http://fonts.test/css2?family=Montserrat:wght@400;600;700;800&display=swap',
    ]);
  });
});

describe('PostCard', () => {
  const card: PostCardRecord = {
    platform: 'linkedin',
    width: 1200,
    height: 627,
    background: '#FFFF00',
    accent: '#14532D',
    heading_font: 'Instrument Sans',
    headline: 'Same-day hot water repairs',
    logo: true,
    photo_id: 'ph_1',
  };

  test('is a picture named after its platform and headline, with its caption and readable ink', async () => {
    const { container } = render(<PostCard card={card} />);
    const picture = screen.getByRole('img', { name: 'LinkedIn picture: Same-day hot water repairs' });
    expect(picture).toHaveStyle({ aspectRatio: '1200 / 627', color: '#000000' });
    expect(screen.getByText("LinkedIn, 1200 x 627. In your brand kit's look. Not posted.")).toBeInTheDocument();
    await waitFor(() => expect(container.querySelectorAll('img.brand-thumb')).toHaveLength(2));
    expect(api.photoUrl).toHaveBeenCalledWith('ph_1');
    expect(container.querySelector('.post-card-text')).toHaveClass('beside-photo');
    // The console already carries Instrument Sans.
    expect(document.head.querySelector('link[rel="stylesheet"]')).toBeNull();
  });

  test('without a photo or logo the text takes the whole card, in its heading font', () => {
    const { container } = render(
      <PostCard card={{ ...card, photo_id: undefined, logo: false, heading_font: 'Gelasio', background: '#1A1A1A' }} />,
    );
    expect(container.querySelector('.post-card-photo, .post-card-logo')).toBeNull();
    expect(container.querySelector('.post-card-text')).not.toHaveClass('beside-photo');
    expect(screen.getByRole('img')).toHaveStyle({ color: '#FFFFFF' });
    expect(document.head.querySelector('link[rel="stylesheet"]')).toHaveAttribute(
      'href',
      'http://fonts.test/css2?family=Gelasio:wght@400;600;700&display=swap',
    );
  });
});
