import { useCallback, useEffect, useState } from 'react';
import { api, type Profile, type TourHow } from '../api';
import { LAST_TOUR_STOP } from '../screens/tour/tourSteps';
import { forgetTourStop, pauseTour, readTourStop, storeTourStop, tourMayStart } from '../screens/tour/tourStorage';
import type { PageId } from './pages';

function tellServer(how: TourHow) {
  // The server only keeps count; the tour goes on whatever it answers.
  api.tourDone(how).catch(() => undefined);
}

/**
 * The tour's place in the frame: null while hidden, else the stop shown. It starts by itself for users
 * who have neither finished nor skipped it, unless it was closed in this window or hidden for good.
 */
export function useTour(me: Pick<Profile, 'user_id' | 'organization_id'>, navigate: (page: PageId) => void) {
  const { user_id: userId, organization_id: organizationId } = me;
  const [index, setIndex] = useState<number | null>(null);

  useEffect(() => {
    setIndex(null);
    if (!tourMayStart()) return;
    let current = true;
    api.tour().then(
      (reply) => {
        if (current && !reply.done) setIndex(readTourStop(userId, organizationId, LAST_TOUR_STOP));
      },
      // Without an answer the console opens as usual; the tour can be taken from Help.
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [userId, organizationId]);

  const show = useCallback(
    (stop: number) => {
      setIndex(stop);
      storeTourStop(userId, organizationId, stop);
    },
    [userId, organizationId],
  );

  const end = useCallback(
    (how: 'finished' | 'skipped') => {
      setIndex(null);
      forgetTourStop(userId, organizationId);
      tellServer(how);
      navigate('today');
    },
    [userId, organizationId, navigate],
  );

  const close = useCallback(() => {
    pauseTour();
    setIndex(null);
  }, []);

  const replay = useCallback(() => {
    tellServer('replayed');
    show(0);
  }, [show]);

  return {
    index,
    show,
    finish: useCallback(() => end('finished'), [end]),
    skip: useCallback(() => end('skipped'), [end]),
    close,
    replay,
  };
}
