import { useState, type FormEvent } from 'react';
import { api, errorSentence, type Booking } from '../../api';
import { formatDateTime } from '../../shared/format';
import { windowRow } from '../../shared/useWindowedRows';
import { bookingStatusLabel } from './bookingLabels';
import { withLocalOffset } from './withLocalOffset';

const DEFAULT_MINUTES = 60;

export interface BookingCardProps {
  booking: Booking;
  /** Where the card stands in the list of bookings. */
  place: { index: number; count: number };
  canOperate: boolean;
  /** Called with the booking as the server returned it after a change. */
  onChanged: (booking: Booking) => void;
}

function BookingTime({ booking }: { booking: Booking }) {
  const when = formatDateTime(booking.starts_at);
  if (!when) return null;
  return (
    <time className="muted" dateTime={booking.starts_at ?? undefined}>
      {booking.duration_minutes ? `${when}, ${booking.duration_minutes} min` : when}
    </time>
  );
}

/** One booking: its details and, for operators, confirming, moving or cancelling it by hand. */
export function BookingCard({ booking, place, canOperate, onChanged }: BookingCardProps) {
  const [startsAt, setStartsAt] = useState('');
  const [minutes, setMinutes] = useState(String(booking.duration_minutes || DEFAULT_MINUTES));
  const [reason, setReason] = useState('');
  const [working, setWorking] = useState(false);
  const [error, setError] = useState('');

  const confirmed = booking.status === 'confirmed';
  const name = booking.customer_name;

  const change = async (send: () => Promise<Booking>) => {
    setWorking(true);
    setError('');
    try {
      onChanged(await send());
    } catch (failure) {
      setError(errorSentence(failure));
    } finally {
      setWorking(false);
    }
  };

  const confirm = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!startsAt) return;
    const duration = Number(minutes) || DEFAULT_MINUTES;
    void change(() => api.confirmBooking(booking.id, withLocalOffset(startsAt), duration));
  };

  const cancel = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    void change(() => api.cancelBooking(booking.id, reason));
  };

  return (
    <article
      className={`office-card bookings-booking bookings-${booking.status}`}
      aria-label={`Booking for ${name}`}
      aria-setsize={place.count}
      aria-posinset={place.index + 1}
      {...windowRow(place.index)}
    >
      <div className="office-head static">
        <span className="badge outline">{bookingStatusLabel(booking.status)}</span>
        <strong>{name}</strong>
        <span>{booking.job}</span>
        <BookingTime booking={booking} />
      </div>
      {booking.said_time && <p className="muted">{`On the call: ${booking.said_time}`}</p>}
      {booking.cancel_reason && <p className="muted">{`Why cancelled: ${booking.cancel_reason}`}</p>}
      {error && (
        <p className="error small" role="alert">
          {error}
        </p>
      )}
      {canOperate && booking.status !== 'cancelled' && (
        <div className="bookings-booking-actions">
          <form className="bookings-booking-confirm" onSubmit={confirm}>
            <label className="booking-when">
              <span>{confirmed ? 'Move to' : 'Date and time'}</span>
              <input
                type="datetime-local"
                value={startsAt}
                disabled={working}
                onChange={(event) => setStartsAt(event.target.value)}
              />
            </label>
            <label className="booking-minutes">
              <span>Minutes</span>
              <input
                type="number"
                min={15}
                max={720}
                step={15}
                value={minutes}
                disabled={working}
                onChange={(event) => setMinutes(event.target.value)}
              />
            </label>
            <button type="submit" className="primary" disabled={working || !startsAt}>
              {confirmed ? 'Move' : 'Confirm'}
            </button>
          </form>
          <form className="bookings-booking-cancel" onSubmit={cancel}>
            <input
              aria-label={`Why cancel the booking for ${name}`}
              placeholder="Why (optional)"
              maxLength={300}
              value={reason}
              disabled={working}
              onChange={(event) => setReason(event.target.value)}
            />
            <button type="submit" disabled={working}>
              Cancel booking
            </button>
          </form>
        </div>
      )}
    </article>
  );
}
