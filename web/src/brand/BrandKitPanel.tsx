import { useId, useState, type ChangeEvent, type FormEvent } from 'react';
import { api, errorSentence, type BrandChanges, type BrandKit } from '../api';
import { BrandThumb } from '../design/PostCard';
import { useLoad } from '../shared/useLoad';
import { shrinkImage } from './shrinkImage';
import './BrandKitPanel.css';

/** The most photos a brand kit holds. */
export const MAX_PHOTOS = 16;
const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;

function formOf(kit: BrandKit): BrandChanges {
  return {
    primary_colour: kit.primary_colour,
    accent_colour: kit.accent_colour,
    heading_font: kit.heading_font,
    body_font: kit.body_font,
    tone: kit.tone,
  };
}

/** The file's name without its last extension: the label a new photo is sent with. */
function labelOf(file: File): string {
  return file.name.replace(/\.[^.]*$/, '');
}

interface ColourFieldProps {
  label: string;
  pickerLabel: string;
  placeholder: string;
  value: string;
  disabled: boolean;
  onChange: (value: string) => void;
}

function ColourField({ label, pickerLabel, placeholder, value, disabled, onChange }: ColourFieldProps) {
  const id = useId();
  return (
    <div className="colour-field">
      <label htmlFor={id}>{label}</label>
      <div className="colour-field-row">
        <input
          type="color"
          aria-label={pickerLabel}
          value={HEX_COLOUR.test(value) ? value.toLowerCase() : '#000000'}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value.toUpperCase())}
        />
        <input
          id={id}
          type="text"
          maxLength={7}
          placeholder={placeholder}
          value={value}
          disabled={disabled}
          spellCheck={false}
          autoComplete="off"
          onChange={(event) => onChange(event.target.value)}
        />
      </div>
    </div>
  );
}

interface FontChoiceProps {
  label: string;
  value: string;
  fonts: string[];
  disabled: boolean;
  onChange: (value: string) => void;
}

function FontChoice({ label, value, fonts, disabled, onChange }: FontChoiceProps) {
  // A family saved earlier but no longer offered stays shown rather than silently lost.
  const choices = value && !fonts.includes(value) ? [value, ...fonts] : fonts;
  return (
    <label className="field">
      <span>{label}</span>
      <select value={value} disabled={disabled} onChange={(event) => onChange(event.target.value)}>
        <option value="">Not set</option>
        {choices.map((font) => (
          <option key={font} value={font}>
            {font}
          </option>
        ))}
      </select>
    </label>
  );
}

interface FileButtonProps {
  label: string;
  accept: string;
  disabled: boolean;
  onFile: (file: File) => void;
}

function FileButton({ label, accept, disabled, onFile }: FileButtonProps) {
  const take = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Emptied at once, so choosing the same file again still counts as a choice.
    event.target.value = '';
    if (file) onFile(file);
  };
  return (
    <label className={disabled ? 'button-like file-button disabled' : 'button-like file-button'}>
      {label}
      <input type="file" className="sr-only" accept={accept} disabled={disabled} onChange={take} />
    </label>
  );
}

/** The brand kit: colours, fonts, tone, logo and photos. Only admins change it. */
export function BrandKitPanel({ isAdmin }: { isAdmin: boolean }) {
  const { data: loaded, error: loadError } = useLoad(() => api.brand());
  if (loadError) {
    return (
      <p className="error" role="alert">
        {loadError}
      </p>
    );
  }
  if (!loaded) return <p className="muted">Loading</p>;
  return <BrandKitForm loaded={loaded} isAdmin={isAdmin} />;
}

function BrandKitForm({ loaded, isAdmin }: { loaded: BrandKit; isAdmin: boolean }) {
  const [kit, setKit] = useState(loaded);
  const [form, setForm] = useState(() => formOf(loaded));
  const [working, setWorking] = useState(false);
  const [status, setStatus] = useState('');
  const [error, setError] = useState('');
  // Bumped on every change so that every thumbnail loads its picture afresh.
  const [round, setRound] = useState(0);

  const run = async (action: () => Promise<BrandKit>, success: string) => {
    setWorking(true);
    setStatus('');
    setError('');
    try {
      const reply = await action();
      setKit((previous) => ({ ...reply, fonts: reply.fonts ?? previous?.fonts }));
      setForm(formOf(reply));
      setRound((value) => value + 1);
      setStatus(success);
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      setWorking(false);
    }
  };

  const set = (field: keyof BrandChanges) => (value: string) => setForm({ ...form, [field]: value });
  const save = (event: FormEvent) => {
    event.preventDefault();
    void run(() => api.saveBrand(form), 'Brand kit saved.');
  };
  const saveLogo = (file: File) => void run(async () => api.saveLogo(await shrinkImage(file)), 'Logo saved.');
  const addPhoto = (file: File) =>
    void run(async () => {
      const sent = await shrinkImage(file);
      return api.addPhoto(sent, labelOf(sent));
    }, 'Photo added.');

  const locked = !isAdmin || working;
  const fonts = kit.fonts ?? [];
  return (
    <div className="brand-kit" aria-busy={working}>
      <form className="brand-kit-form" onSubmit={save}>
        <div className="brand-kit-colours">
          <ColourField
            label="Main colour"
            pickerLabel="Pick the main colour"
            placeholder="#14532D"
            value={form.primary_colour}
            disabled={locked}
            onChange={set('primary_colour')}
          />
          <ColourField
            label="Accent colour"
            pickerLabel="Pick the accent colour"
            placeholder="#C6F24E"
            value={form.accent_colour}
            disabled={locked}
            onChange={set('accent_colour')}
          />
        </div>
        <div className="brand-kit-fonts">
          <FontChoice label="Heading font" value={form.heading_font} fonts={fonts} disabled={locked} onChange={set('heading_font')} />
          <FontChoice label="Text font" value={form.body_font} fonts={fonts} disabled={locked} onChange={set('body_font')} />
        </div>
        <label className="field">
          <span>How you sound</span>
          <textarea
            rows={2}
            maxLength={400}
            placeholder="Warm, plain and local. No jargon."
            value={form.tone}
            disabled={locked}
            onChange={(event) => set('tone')(event.target.value)}
          />
        </label>
        {isAdmin && (
          <div className="brand-kit-actions">
            <button type="submit" className="primary" disabled={working}>
              {working ? 'Saving' : 'Save brand kit'}
            </button>
          </div>
        )}
      </form>

      <section className="brand-images" aria-labelledby="brand-logo-title">
        <h3 id="brand-logo-title">Logo</h3>
        <div className="brand-logo-row">
          {kit.has_logo ? (
            <BrandThumb key={`logo-${round}`} load={api.logoUrl} alt="Your logo" />
          ) : (
            <p className="muted">No logo yet.</p>
          )}
          {isAdmin && (
            <div className="brand-kit-actions">
              <FileButton
                label={kit.has_logo ? 'Replace logo' : 'Add logo'}
                accept="image/png,image/jpeg,image/webp,image/svg+xml"
                disabled={working}
                onFile={saveLogo}
              />
              {kit.has_logo && (
                <button type="button" disabled={working} onClick={() => void run(api.removeLogo, 'Logo removed.')}>
                  Remove logo
                </button>
              )}
            </div>
          )}
        </div>
      </section>

      <section className="brand-images" aria-labelledby="brand-photos-title">
        <h3 id="brand-photos-title">{`Photos (${kit.photos.length} of ${MAX_PHOTOS})`}</h3>
        {kit.photos.length === 0 ? (
          <p className="muted">No photos yet. Add photos of your work, your team or your place.</p>
        ) : (
          <ul className="brand-photos">
            {kit.photos.map((photo) => (
              <li key={photo.id}>
                <BrandThumb key={`${photo.id}-${round}`} load={() => api.photoUrl(photo.id)} alt={photo.label} />
                <span className="brand-photo-label">{photo.label}</span>
                {isAdmin && (
                  <button
                    type="button"
                    className="link"
                    aria-label={`Remove the photo ${photo.label}`}
                    disabled={working}
                    onClick={() => void run(() => api.removePhoto(photo.id), 'Photo removed.')}
                  >
                    Remove
                  </button>
                )}
              </li>
            ))}
          </ul>
        )}
        {isAdmin && kit.photos.length < MAX_PHOTOS && (
          <div className="brand-kit-actions">
            <FileButton label="Add a photo" accept="image/png,image/jpeg,image/webp" disabled={working} onFile={addPhoto} />
          </div>
        )}
      </section>

      <p className="brand-kit-status" role="status">
        {status}
      </p>
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {!isAdmin && <p className="muted">An admin changes the brand kit.</p>}
    </div>
  );
}
