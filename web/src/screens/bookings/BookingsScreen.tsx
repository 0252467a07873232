import { api, type Booking } from '../../api';
import { useLoad } from '../../shared/useLoad';
import { useWindowedRows } from '../../shared/useWindowedRows';
import { WindowBlank } from '../../shared/WindowBlank';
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

interface BookingListProps {
  bookings: Booking[];
  canOperate: boolean;
  onChanged: (booking: Booking) => void;
}

/** The booking cards; a long list renders only the cards near the page's view. */
function BookingList({ bookings, canOperate, onChanged }: BookingListProps) {
  // The column's gap is 12 px (office-list in cards.css).
  const rows = useWindowedRows<HTMLDivElement>({ count: bookings.length, estimate: 200, scroller: 'page', gap: 12 });
  return (
    <div ref={rows.listRef} className="office-list" {...rows.focusHandlers}>
      {rows.pieces.map((piece) =>
        piece.kind === 'row' ? (
          <BookingCard
            key={bookings[piece.index].id}
            booking={bookings[piece.index]}
            place={{ index: piece.index, count: bookings.length }}
            canOperate={canOperate}
            onChanged={onChanged}
          />
        ) : (
          <WindowBlank key={piece.key} as="div" height={rows.blankHeight(piece)} />
        ),
      )}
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
        <BookingList bookings={bookings} canOperate={canOperate} onChanged={replace} />
      )}
    </div>
  );
}
