import { api, type Booking } from '../../api';
import { useLoad } from '../../shared/useLoad';
import { BookingCard } from './BookingCard';
import './bookings.css';

export interface BookingsScreenProps {
  canOperate: boolean;
}

function NoBookings() {
  return (
    <div className="empty-state">
      <span className="bookings-empty-mark" aria-hidden="true" />
      <h2>No bookings yet</h2>
      <p className="muted">When a caller books a job with your receptionist, it shows here for you to confirm.</p>
      <div className="title-actions">
        <a className="button-like" href="#calls">
          Check for new calls
        </a>
        <a className="button-like" href="#practice">
          Try a practice call
        </a>
      </div>
    </div>
  );
}

/** Jobs callers booked with the receptionist, confirmed, moved or cancelled here by hand. */
export function BookingsScreen({ canOperate }: BookingsScreenProps) {
  const { data: bookings, error, setData: setBookings } = useLoad(() => api.bookings().then((reply) => reply.bookings));

  // Each card's answer replaces only its own booking, so other cards keep what they are doing.
  const replace = (changed: Booking) =>
    setBookings((current) => current && current.map((booking) => (booking.id === changed.id ? changed : booking)));

  return (
    <div className="bookings">
      <div className="title-row">
        <div>
          <h1>Bookings</h1>
          <p className="subline">
            Jobs booked on calls. Confirm the date and time, or cancel. No calendar is connected yet and the customer is
            not told; ring them as you normally would.
          </p>
        </div>
      </div>
      {error && (
        <p className="error" role="alert">
          {error}
        </p>
      )}
      {!error && !bookings && <p className="muted">Loading</p>}
      {bookings?.length === 0 && <NoBookings />}
      {bookings && bookings.length > 0 && (
        <div className="office-list">
          {bookings.map((booking) => (
            <BookingCard key={booking.id} booking={booking} canOperate={canOperate} onChanged={replace} />
          ))}
        </div>
      )}
    </div>
  );
}
