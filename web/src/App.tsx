import { useEffect, useState } from 'react';

type Reach = 'loading' | 'ready' | 'unreachable';

export function App() {
  const [reach, setReach] = useState<Reach>('loading');

  useEffect(() => {
    let live = true;
    fetch(`${__API_BASE_URL__.replace(/\/$/, '')}/v1/auth/config`)
      .then((response) => {
        if (live) setReach(response.ok ? 'ready' : 'unreachable');
      })
      .catch(() => {
        if (live) setReach('unreachable');
      });
    return () => {
      live = false;
    };
  }, []);

  return (
    <main>
      <p className="brand-line">ZAVO ONE</p>
      {reach === 'loading' && <p role="status">Loading</p>}
      {reach === 'unreachable' && <p role="alert">Cannot reach the ZAVO ONE API.</p>}
    </main>
  );
}
