import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { api, ApiError, type BrandKit } from '../api';
import { BrandKitPanel } from './BrandKitPanel';

vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  api: {
    brand: vi.fn(),
    saveBrand: vi.fn(),
    saveLogo: vi.fn(),
    removeLogo: vi.fn(),
    addPhoto: vi.fn(),
    removePhoto: vi.fn(),
    logoUrl: vi.fn(),
    photoUrl: vi.fn(),
  },
}));

const PIXEL = 'data:image/png;base64,iVBORw0KGgo=';
const FONTS = ['Instrument Sans', 'Fraunces', 'Gelasio'];

function kit(changes: Partial<BrandKit> = {}): BrandKit {
  return {
    primary_colour: '#14532D',
    accent_colour: '#C6F24E',
    heading_font: 'Fraunces',
    body_font: '',
    tone: 'Plain and friendly.',
    fonts: FONTS,
    has_logo: false,
    photos: [],
    ...changes,
  };
}

function photos(count: number) {
  return Array.from({ length: count }, (_, index) => ({ id: `ph_${index}`, label: `Job ${index + 1}` }));
}

beforeEach(() => {
  vi.mocked(api.brand).mockReset().mockResolvedValue(kit());
  for (const call of [api.saveBrand, api.saveLogo, api.removeLogo, api.addPhoto, api.removePhoto]) {
    vi.mocked(call).mockReset();
  }
  vi.mocked(api.logoUrl).mockReset().mockResolvedValue(PIXEL);
  vi.mocked(api.photoUrl).mockReset().mockResolvedValue(PIXEL);
});

describe('BrandKitPanel', () => {
  test('shows Loading, then the kit; a failed load shows only the error', async () => {
    const { unmount } = render(<BrandKitPanel isAdmin />);
    expect(screen.getByText('Loading')).toBeInTheDocument();
    expect(await screen.findByLabelText('Main colour')).toHaveValue('#14532D');
    expect(screen.getByLabelText('Pick the main colour')).toHaveValue('#14532d');
    expect(screen.getByLabelText('Heading font')).toHaveValue('Fraunces');
    expect(screen.getByLabelText('Text font')).toHaveValue('');
    expect(screen.getByText('No logo yet.')).toBeInTheDocument();
    expect(screen.getByText('No photos yet. Add photos of your work, your team or your place.')).toBeInTheDocument();
    unmount();

    vi.mocked(api.brand).mockRejectedValue(new ApiError(500, 'The brand kit could not be read.'));
    render(<BrandKitPanel isAdmin />);
    expect(await screen.findByRole('alert')).toHaveTextContent('The brand kit could not be read.');
    expect(screen.queryByLabelText('Main colour')).toBeNull();
  });

  test('an admin saves the five fields and keeps the font list when the reply leaves it out', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBrand).mockResolvedValue(kit({ accent_colour: '#FF6600', tone: 'Straight talking.', fonts: undefined }));
    render(<BrandKitPanel isAdmin />);
    const accent = await screen.findByLabelText('Accent colour');
    await user.clear(accent);
    await user.type(accent, '#ff6600');
    await user.selectOptions(screen.getByLabelText('Text font'), 'Gelasio');
    await user.clear(screen.getByLabelText('How you sound'));
    await user.type(screen.getByLabelText('How you sound'), 'Straight talking.');
    await user.click(screen.getByRole('button', { name: 'Save brand kit' }));
    expect(await screen.findByRole('status')).toHaveTextContent('Brand kit saved.');
    expect(api.saveBrand).toHaveBeenCalledWith({
      primary_colour: '#14532D',
      accent_colour: '#ff6600',
      heading_font: 'Fraunces',
      body_font: 'Gelasio',
      tone: 'Straight talking.',
    });
    // The form shows what the server kept, and the fonts are still offered.
    expect(screen.getByLabelText('Accent colour')).toHaveValue('#FF6600');
    expect(screen.getByLabelText('Text font')).toHaveValue('');
    expect(within(screen.getByLabelText('Heading font')).getAllByRole('option')).toHaveLength(1 + FONTS.length);
  });

  test('a picked colour is written in capitals', async () => {
    render(<BrandKitPanel isAdmin />);
    const picker = await screen.findByLabelText('Pick the main colour');
    // Colour inputs cannot be typed into; the change event is what the browser sends.
    fireEvent.change(picker, { target: { value: '#abcdef' } });
    expect(screen.getByLabelText('Main colour')).toHaveValue('#ABCDEF');
  });

  test('a failed save shows the error and leaves the kit as it was', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveBrand).mockRejectedValue(new ApiError(422, 'Choose a heading font from the list.'));
    render(<BrandKitPanel isAdmin />);
    await user.click(await screen.findByRole('button', { name: 'Save brand kit' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Choose a heading font from the list.');
    expect(screen.getByRole('status')).toHaveTextContent('');
    expect(screen.getByLabelText('Heading font')).toHaveValue('Fraunces');
  });

  test('uploads a logo, replaces and removes it, refreshing the thumbnail each time', async () => {
    const user = userEvent.setup();
    vi.mocked(api.saveLogo).mockResolvedValue(kit({ has_logo: true }));
    vi.mocked(api.removeLogo).mockResolvedValue(kit({ has_logo: false }));
    render(<BrandKitPanel isAdmin />);
    const logo = new File(['<svg xmlns="http://www.w3.org/2000/svg"/>'], 'logo.svg', { type: 'image/svg+xml' });
    const input = (await screen.findByText('Add logo')).querySelector('input')!;
    await user.upload(input, logo);
    expect(await screen.findByRole('status')).toHaveTextContent('Logo saved.');
    expect(api.saveLogo).toHaveBeenCalledWith(logo);
    expect(input).toHaveValue('');
    // The grey box stands in under the same name until the picture itself has loaded.
    await waitFor(() => expect(screen.getByRole('img', { name: 'Your logo' })).toHaveAttribute('src', PIXEL));
    expect(screen.getByText('Replace logo')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Remove logo' }));
    expect(await screen.findByText('Logo removed.')).toBeInTheDocument();
    expect(screen.getByText('No logo yet.')).toBeInTheDocument();
  });

  test('adds a photo labelled with its file name, and removes one', async () => {
    const user = userEvent.setup();
    vi.mocked(api.brand).mockResolvedValue(kit({ photos: photos(1) }));
    vi.mocked(api.addPhoto).mockResolvedValue(kit({ photos: [...photos(1), { id: 'ph_new', label: 'Van.at.depot' }] }));
    vi.mocked(api.removePhoto).mockResolvedValue(kit({ photos: [{ id: 'ph_new', label: 'Van.at.depot' }] }));
    render(<BrandKitPanel isAdmin />);
    const file = new File(['x'], 'Van.at.depot.webp', { type: 'image/webp' });
    await user.upload((await screen.findByText('Add a photo')).querySelector('input')!, file);
    expect(await screen.findByText('Photo added.')).toBeInTheDocument();
    expect(api.addPhoto).toHaveBeenCalledWith(file, 'Van.at.depot');
    expect(screen.getByRole('heading', { name: 'Photos (2 of 16)' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Remove the photo Job 1' }));
    expect(await screen.findByText('Photo removed.')).toBeInTheDocument();
    expect(api.removePhoto).toHaveBeenCalledWith('ph_0');
    expect(screen.queryByText('Job 1')).toBeNull();
  });

  test('with 16 photos the count is full and the add button is gone', async () => {
    vi.mocked(api.brand).mockResolvedValue(kit({ photos: photos(16) }));
    render(<BrandKitPanel isAdmin />);
    expect(await screen.findByRole('heading', { name: 'Photos (16 of 16)' })).toBeInTheDocument();
    expect(screen.queryByText('Add a photo')).toBeNull();
    await waitFor(() => expect(screen.getAllByRole('img', { name: /^Job / })).toHaveLength(16));
  });

  test('a viewer sees the kit read-only', async () => {
    vi.mocked(api.brand).mockResolvedValue(kit({ has_logo: true, photos: photos(2) }));
    render(<BrandKitPanel isAdmin={false} />);
    expect(await screen.findByText('An admin changes the brand kit.')).toBeInTheDocument();
    for (const field of ['Main colour', 'Pick the accent colour', 'Heading font', 'How you sound']) {
      expect(screen.getByLabelText(field)).toBeDisabled();
    }
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByText(/logo$|a photo$/)).toBeNull();
    // Looked up by its alt text: a role query over the whole disabled form is slow on a busy machine.
    expect(await screen.findByAltText('Your logo')).toHaveAttribute('src', PIXEL);
  });
});
