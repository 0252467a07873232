import type { AuthConfig } from '../api';
import type { SupabaseAuth } from './authTypes';
import { googleErrorFromUrl } from './googleErrorFromUrl';
import { LOOPBACK_PORT, shellInvoke } from './shell';

type Service = NonNullable<AuthConfig['supabase']>;

let loaded: { service: string; auth: Promise<SupabaseAuth> } | null = null;

/**
 * Fetches the authentication module (its own chunk, so pages without the
 * service never download the library) and connects it to the service. One
 * client per page: a second would run a second refresh timer over the same
 * stored session.
 */
export function loadSupabaseAuth(service: Service): Promise<SupabaseAuth> {
  const key = `${service.url}\n${service.publishable_key}`;
  if (loaded?.service !== key) {
    const auth = import('./supabaseAuth').then(({ supabaseAuth }) =>
      supabaseAuth(service.url, service.publishable_key, { shellInvoke, loopbackPort: LOOPBACK_PORT, googleErrorFromUrl }),
    );
    loaded = { service: key, auth };
    auth.catch(() => {
      if (loaded?.auth === auth) loaded = null;
    });
  }
  return loaded.auth;
}
